#include "launcher/single_instance.h"

#include <uni_links_desktop/uni_links_desktop_plugin.h>

#include <algorithm>

#include "win32/owned_handles.h"
#include "window/closing_mark.h"
#include "window/window_class.h"

namespace {

// The longest path a Win32 process image can have.
constexpr DWORD kMaxImagePathLength = 32768;

// The full Win32 path of the process's executable image; empty when it cannot be read.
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

// Whether the window's thread answers a message that does nothing within timeout.
bool AnswersWithin(HWND window, DWORD timeout) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                             timeout, &answer) != 0;
}

DWORD WINAPI RunDispatch(void* window) {
  DispatchToUniLinksDesktop(static_cast<HWND>(window));
  return 0;
}

// Runs DispatchToUniLinksDesktop on a thread of its own, since a plugin may wait for the
// window without bound. True when it returned within timeout; one that did not goes on by
// itself and ends with the process at the latest. False, dispatching nothing, when no
// thread can be started.
bool DispatchWithin(HWND window, DWORD timeout) {
  UniqueKernelHandle thread(CreateThread(nullptr, 0, &RunDispatch, window, 0, nullptr));
  return thread && WaitForSingleObject(thread.Get(), timeout) == WAIT_OBJECT_0;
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
  if (process_id == 0) return false;
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  const std::wstring peer_image = ProcessImagePath(process.Get());
  const std::wstring own_image = ProcessImagePath(GetCurrentProcess());
  if (peer_image.empty() || own_image.empty()) return false;
  return CompareStringOrdinal(peer_image.c_str(), static_cast<int>(peer_image.size()),
                              own_image.c_str(), static_cast<int>(own_image.size()),
                              TRUE) == CSTR_EQUAL;
}

HWND FindRunningMainWindow(const std::wstring& application_name,
                           const std::vector<HWND>& passed_over) {
  const std::wstring class_name = WindowClassName();
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, class_name.c_str(),
                                 application_name.c_str())) != nullptr) {
    if (std::find(passed_over.begin(), passed_over.end(), window) != passed_over.end()) continue;
    if (IsWindowMarkedClosing(window)) continue;
    if (IsWindowOfThisExecutable(window)) return window;
  }
  return nullptr;
}

void BringWindowForward(HWND window) {
  // ShowWindow would wait for the window's thread, however long it is hung.
  ShowWindowAsync(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
}

bool HandLaunchTo(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0 || !AnswersWithin(window, kPeerAnswerMilliseconds)) return false;
  AllowSetForegroundWindow(process_id);
  if (!DispatchWithin(window, kPeerAnswerMilliseconds)) return false;
  // The plugin reports nothing: a window that took the launch is still there, not closing,
  // and answering.
  DWORD process_after = 0;
  GetWindowThreadProcessId(window, &process_after);
  return process_after == process_id && !IsWindowMarkedClosing(window) &&
         AnswersWithin(window, kPeerAnswerMilliseconds);
}

bool ActivateRunningInstance(const std::wstring& application_name,
                             const std::vector<std::string>& arguments, LaunchLock& lock) {
  if (IsExemptFromSingleInstance(arguments)) return false;
  std::vector<HWND> refused;
  while (refused.size() < kMaxPeersTried) {
    HWND window = FindRunningMainWindow(application_name, refused);
    if (window == nullptr) return false;
    // Other launches need not wait while this one waits on the window.
    lock.Release();
    if (arguments.empty()) {
      BringWindowForward(window);
      return true;
    }
    if (HandLaunchTo(window)) return true;
    refused.push_back(window);
    lock.Acquire();
  }
  return false;
}
