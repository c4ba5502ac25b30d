/*
 * Finds an open main window of this application and lets it take over the launch. Class and title
 * only select candidates, since another program can use the same ones; the owning process's image
 * path decides. Whatever cannot be read counts as no match, so the launch then goes on by itself.
 */
#include "launcher/single_instance.h"

#include <plugin_registrants.h>

#include <algorithm>

#include "window/owned_handles.h"
#include "window/window_class.h"

namespace {

// The longest path a Win32 process image can have.
constexpr DWORD kMaxImagePathLength = 32768;

// The full Win32 path of the process's executable image; empty when it cannot be read.
std::wstring ProcessImagePath(HANDLE process) {
  // The buffer doubles while the call reports it too small: 260, 520 and so on, capped at 32768
  // characters, where a further failure gives an empty path.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
      // On success length excludes the terminating null, so this trims the unused rest, which
      // would otherwise spoil the comparison by size.
      path.resize(length);
      return path;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= kMaxImagePathLength) {
      return std::wstring();
    }
    path.resize(std::min<size_t>(path.size() * 2, kMaxImagePathLength));
  }
}

}  // namespace

bool IsExemptFromSingleInstance(const std::vector<std::string>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return std::find(MultiInstanceArgs.begin(), MultiInstanceArgs.end(), argument) !=
           MultiInstanceArgs.end();
  });
}

bool IsWindowOfThisExecutable(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  // The id keeps its initial 0 when the window has vanished since it was found.
  if (process_id == 0) return false;
  // This limited right is enough to query the image path and is granted in cases where full query
  // access is refused, such as for an elevated process.
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  const std::wstring peer_image = ProcessImagePath(process.Get());
  const std::wstring own_image = ProcessImagePath(GetCurrentProcess());
  if (peer_image.empty() || own_image.empty()) return false;
  return CompareStringOrdinal(peer_image.c_str(), static_cast<int>(peer_image.size()),
                              own_image.c_str(), static_cast<int>(own_image.size()),
                              TRUE) == CSTR_EQUAL;
}

HWND FindRunningMainWindow(const std::wstring& application_name) {
  const std::wstring class_name = WindowClassName();
  HWND window = nullptr;
  // Passing the last window back in continues the search behind it, so a rejected window is not
  // returned again.
  while ((window = FindWindowExW(nullptr, window, class_name.c_str(),
                                 application_name.c_str())) != nullptr) {
    if (IsWindowOfThisExecutable(window)) return window;
  }
  return nullptr;
}

bool ActivateRunningInstance(const std::wstring& application_name,
                             const std::vector<std::string>& arguments) {
  HWND window = FindRunningMainWindow(application_name);
  if (window == nullptr) return false;
  if (IsExemptFromSingleInstance(arguments)) return false;

  if (arguments.empty()) {
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    return true;
  }

  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  // Windows restricts who may take the foreground, so the permission is granted before the
  // hand-over, in time for the receiving process to raise its window.
  if (process_id != 0) AllowSetForegroundWindow(process_id);
  DispatchToUniLinksDesktop(window);
  return true;
}
