#include "launcher/single_instance.h"

#include <algorithm>

#include "win32/owned_handles.h"

namespace {

// The longest path a Win32 process image can have.
constexpr DWORD kMaxImagePathLength = 32768;

std::optional<FileIdentity> FileIdentityOf(const std::wstring& path) {
  if (path.empty()) return std::nullopt;
  UniqueKernelHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file || !GetFileInformationByHandle(file.Get(), &information)) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

}  // namespace

bool IsExemptFromSingleInstance(const std::vector<std::string>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return std::find(MultiInstanceArgs.begin(), MultiInstanceArgs.end(), argument) !=
           MultiInstanceArgs.end();
  });
}

std::wstring ProcessImagePath(HANDLE process) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
      path.resize(length);
      return path;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= kMaxImagePathLength) {
      return std::wstring();
    }
    path.resize(std::min<size_t>(path.size() * 2, kMaxImagePathLength));
  }
}

ExecutableFile ThisExecutable(const ProcessImagePathFunction& image_path) {
  ExecutableFile executable;
  executable.path = image_path(GetCurrentProcess());
  return executable;
}

bool IsWindowOfExecutable(HWND window, ExecutableFile& executable,
                          const ProcessImagePathFunction& image_path) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0 || executable.path.empty()) return false;
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  const std::wstring peer_path = image_path(process.Get());
  if (peer_path.empty()) return false;
  // The same path names the same file; opening both files costs more than the rest of a
  // hand-over, so it is left to paths that differ.
  if (CompareStringOrdinal(peer_path.c_str(), -1, executable.path.c_str(), -1, TRUE) ==
      CSTR_EQUAL) {
    return true;
  }
  if (!executable.identity_read) {
    executable.identity = FileIdentityOf(executable.path);
    executable.identity_read = true;
  }
  const std::optional<FileIdentity> peer_file = FileIdentityOf(peer_path);
  return executable.identity && peer_file && *peer_file == *executable.identity;
}

bool IsWindowOfThisExecutable(HWND window, const ProcessImagePathFunction& image_path) {
  ExecutableFile executable = ThisExecutable(image_path);
  return IsWindowOfExecutable(window, executable, image_path);
}
