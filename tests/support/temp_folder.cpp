/*
 * Gives each test a folder of its own under the system's temp path and deletes it with everything
 * inside when the object goes. A bundle is such a folder filled with a copy of the built program,
 * in which single files can be replaced. Failure to create or fill the folder shows as an empty
 * path, which the destructor skips.
 */
#include "tests/support/temp_folder.h"

#include <windows.h>

#include <atomic>

#include "tests/support/text_files.h"
#include "win32/owned_handles.h"

namespace {

bool EnsureParentFolders(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  // Stops the recursion at a drive root: in "C:\a" the slash is at index 2.
  if (slash == std::wstring::npos || slash < 3) return true;
  std::wstring parent = path.substr(0, slash);
  if (GetFileAttributesW(parent.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  return EnsureParentFolders(parent) &&
         (CreateDirectoryW(parent.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

bool RemoveTree(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // A path that does not exist counts as removed.
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // DeleteFileW refuses a read-only file.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path.c_str()) != 0;
  }
  WIN32_FIND_DATAW entry;
  bool ok = true;
  // The search handle is closed at the end of this if, before RemoveDirectoryW, because an open
  // one can keep the folder from going away.
  if (UniqueFindHandle find{FindFirstFileW((path + L"\\*").c_str(), &entry)}) {
    do {
      std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      // The call stands before "&& ok" so that the remaining entries are still deleted after a
      // failure.
      ok = RemoveTree(path + L"\\" + name) && ok;
    } while (FindNextFileW(find.Get(), &entry));
  }
  return RemoveDirectoryW(path.c_str()) != 0 && ok;
}

bool CopyTree(const std::wstring& source, const std::wstring& target) {
  if (!CreateDirectoryW(target.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((source + L"\\*").c_str(), &entry));
  if (!find) return false;
  bool ok = true;
  do {
    std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    std::wstring from = source + L"\\" + name;
    std::wstring to = target + L"\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ok = CopyTree(from, to) && ok;
    } else {
      ok = CopyFileW(from.c_str(), to.c_str(), FALSE) && ok;
    }
  } while (ok && FindNextFileW(find.Get(), &entry));
  return ok;
}

std::wstring CreateUniqueTempFolder() {
  static std::atomic<unsigned> counter{0};
  wchar_t temp[MAX_PATH + 1] = {};
  DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // When the buffer is too small, the result is the size needed, not a length written.
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring base(temp, length);
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring path = base + L"\\quillmor-test-" + std::to_wstring(GetCurrentProcessId()) +
                        L"-" + std::to_wstring(counter++) + L"-" +
                        std::to_wstring(GetTickCount64() % 100000);
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    // Only a name clash is worth another try; the counter gives the next attempt a new name.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace

std::wstring WindowsPathFromLinux(const std::string& linux_path) {
  // Wine maps Z: to the Linux root: "/tmp/a/" becomes "Z:\tmp\a", while "/" stays "Z:\".
  std::wstring path = L"Z:" + Utf8ToWide(linux_path);
  for (wchar_t& character : path) {
    if (character == L'/') character = L'\\';
  }
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring BuiltBundleFolder() { return WindowsPathFromLinux(QUILLMOR_TEST_BUNDLE_DIR); }

std::wstring FixturesFolder() { return WindowsPathFromLinux(QUILLMOR_TEST_FIXTURES_DIR); }

std::wstring FixturePath(const std::wstring& file_name) {
  return FixturesFolder() + L"\\" + file_name;
}

TempFolder::TempFolder() : path(CreateUniqueTempFolder()) {}

TempFolder::~TempFolder() {
  if (!path.empty()) RemoveTree(path);
}

std::wstring TempFolder::PathOf(const std::wstring& relative) const {
  return path + L"\\" + relative;
}

bool TempFolder::WriteFile(const std::wstring& relative, const std::string& content) const {
  const std::wstring file = PathOf(relative);
  return Ok() && EnsureParentFolders(file) && WriteFileBytes(file, content);
}

bool TempFolder::CopyFileIn(const std::wstring& source, const std::wstring& relative) const {
  const std::wstring file = PathOf(relative);
  // Whatever has that name goes first, since CopyFileW can replace neither a folder nor a
  // read-only file.
  return Ok() && EnsureParentFolders(file) && RemoveTree(file) &&
         CopyFileW(source.c_str(), file.c_str(), FALSE) != 0;
}

bool TempFolder::Remove(const std::wstring& relative) const {
  return Ok() && RemoveTree(PathOf(relative));
}

TempBundle::TempBundle() : TempBundle(BuiltBundleFolder()) {}

TempBundle::TempBundle(const std::wstring& source_folder) {
  if (Ok() && !CopyTree(source_folder, Path())) {
    // Clears away a partial copy, so a bundle is either complete or has no path.
    RemoveTree(Path());
    path.clear();
  }
}

bool TempBundle::ReplaceCore(const std::wstring& fixture_name) const {
  return CopyFileIn(FixturePath(fixture_name), L"libquillmor.dll");
}
