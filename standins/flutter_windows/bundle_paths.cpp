/*
 * Anchors relative paths at the running executable's folder, not the current directory, and tells
 * folders from files by their attributes.
 */
#include "bundle_paths.h"

#include <windows.h>

namespace {

bool IsAbsolute(const std::wstring& path) {
  bool has_drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  bool is_rooted = !path.empty() && (path[0] == L'\\' || path[0] == L'/');
  return has_drive || is_rooted;
}

std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    // A length equal to the buffer size means the name was cut off, so the loop retries with 520
    // units after 260.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

}  // namespace

std::wstring ResolveAgainstExecutable(const std::wstring& path) {
  // An empty path stays empty instead of becoming the executable's folder.
  if (path.empty() || IsAbsolute(path)) {
    return path;
  }
  return ExecutableFolder() + L"\\" + path;
}

bool IsExistingFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsExistingFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
