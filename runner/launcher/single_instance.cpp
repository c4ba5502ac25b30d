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

std::optional<FileIdentity> ExecutableFileOf(HANDLE process,
                                             const ProcessImagePathFunction& image_path) {
  return FileIdentityOf(image_path(process));
}

bool IsWindowOfExecutable(HWND window, const FileIdentity& executable,
                          const ProcessImagePathFunction& image_path) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0) return false;
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  const std::optional<FileIdentity> peer_image = ExecutableFileOf(process.Get(), image_path);
  return peer_image && *peer_image == executable;
}

bool IsWindowOfThisExecutable(HWND window, const ProcessImagePathFunction& image_path) {
  const std::optional<FileIdentity> own_image = ExecutableFileOf(GetCurrentProcess(), image_path);
  return own_image && IsWindowOfExecutable(window, *own_image, image_path);
}
