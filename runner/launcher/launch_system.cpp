#include "launcher/launch_system.h"

#include <uni_links_desktop/uni_links_desktop_plugin.h>

#include <algorithm>
#include <utility>

#include "launcher/launch_lock.h"
#include "launcher/single_instance.h"
#include "win32/owned_handles.h"
#include "window/bring_forward_request.h"
#include "window/closing_mark.h"
#include "window/window_class.h"

namespace {

// How long a launch lets pass before it looks again at a window that is taking the time of its
// claim, settling it, or starting its UI.
constexpr DWORD kLookAgainMilliseconds = 20;

// What the functions of one launch's system share.
struct Win32LaunchResources {
  std::wstring application_name;
  LaunchLock lock;
  UniqueKernelHandle dispatch;
  bool own_executable_read = false;
  ExecutableFile own_executable;
};

DWORD RemainingUntil(uint64_t deadline) {
  const ULONGLONG now = GetTickCount64();
  return now < deadline ? static_cast<DWORD>(deadline - now) : 0;
}

uint64_t PerformanceCounterNow() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

bool IsMainWindowOfThisExecutable(Win32LaunchResources& resources, HWND window) {
  if (IsWindowMarkedClosing(window)) return false;
  if (!resources.own_executable_read) {
    resources.own_executable = ThisExecutable();
    resources.own_executable_read = true;
  }
  return IsWindowOfExecutable(window, resources.own_executable);
}

// Visits every main window of this executable titled with the application's name, the top
// one first, until visit answers false. FindWindowExW goes on from the window it found last
// and finds nothing once that one is gone, which the windows of launches that give way are at
// any moment: the search then starts again, passing over what it has visited.
template <typename Visit>
void ForEachMainWindow(Win32LaunchResources& resources, Visit visit) {
  const wchar_t* class_name = WindowClassName();
  std::vector<HWND> visited;
  HWND window = nullptr;
  for (;;) {
    HWND next = FindWindowExW(nullptr, window, class_name, resources.application_name.c_str());
    if (next == nullptr) {
      if (window == nullptr || IsWindow(window)) return;
      window = nullptr;
      continue;
    }
    window = next;
    if (std::find(visited.begin(), visited.end(), next) != visited.end()) continue;
    visited.push_back(next);
    if (IsMainWindowOfThisExecutable(resources, next) && !visit(next)) return;
  }
}

DWORD WINAPI RunDispatch(void* window) {
  DispatchToUniLinksDesktop(static_cast<HWND>(window));
  return 0;
}

}  // namespace

MainWindowClaim ReadMainWindowClaim(HWND window) {
  const auto value = reinterpret_cast<uintptr_t>(GetPropW(window, kMainWindowClaimProperty));
  DWORD process_id = 0;
  if (value != 0) GetWindowThreadProcessId(window, &process_id);
  return ClaimFromValue(window, value, process_id);
}

void WriteMainWindowClaim(HWND window, uintptr_t value) {
  SetPropW(window, kMainWindowClaimProperty, reinterpret_cast<HANDLE>(value));
}

LaunchSystem Win32LaunchSystem(const std::wstring& application_name) {
  auto owned = std::make_shared<Win32LaunchResources>();
  owned->application_name = application_name;
  Win32LaunchResources* resources = owned.get();

  LaunchSystem system;
  system.resources = std::move(owned);
  system.now = [] { return static_cast<uint64_t>(GetTickCount64()); };
  system.pause = [] { Sleep(kLookAgainMilliseconds); };
  system.take_launch_lock = [resources](int generation, uint64_t deadline) {
    return resources->lock.Take(resources->application_name, generation, deadline)
               ? WaitOutcome::kDone
               : WaitOutcome::kTimedOut;
  };
  system.release_launch_lock = [resources] { resources->lock.Release(); };
  system.top_main_window = [resources] {
    HWND top = nullptr;
    ForEachMainWindow(*resources, [&](HWND window) {
      top = window;
      return false;
    });
    return top;
  };
  system.main_windows = [resources] {
    std::vector<HWND> windows;
    ForEachMainWindow(*resources, [&](HWND window) {
      windows.push_back(window);
      return true;
    });
    return windows;
  };
  system.read_claim = &ReadMainWindowClaim;
  system.write_claim = &WriteMainWindowClaim;
  system.claim_clock = &PerformanceCounterNow;
  system.wait_past_claim_clock = [](uint64_t stamp) {
    while (PerformanceCounterNow() <= stamp) {
    }
  };
  system.window_process = [](HWND window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    return process_id;
  };
  system.is_closing = [](HWND window) {
    return !IsWindow(window) || IsWindowMarkedClosing(window);
  };
  // No "hung" shortcut: a thread the system calls hung after a few seconds may be a live
  // start. SMTO_BLOCK: the calling thread takes no message meanwhile, so a launch whose own
  // window still decides whether it stays neither shows it nor takes anything for it.
  system.probe = [](HWND window, uint64_t deadline) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ERRORONEXIT,
                               std::max<DWORD>(RemainingUntil(deadline), 1), &answer) != 0
               ? WaitOutcome::kDone
               : WaitOutcome::kTimedOut;
  };
  system.allow_foreground = [](DWORD process) { AllowSetForegroundWindow(process); };
  system.bring_forward = [](HWND window) {
    // The window restores itself: a launch may not restore an elevated window, and
    // ShowWindow would wait for the window's thread, however long it is hung.
    RequestBringForward(window);
    SetForegroundWindow(window);
  };
  system.start_dispatch = [resources](HWND window) {
    // A dispatch that never returned goes on by itself; its handle is let go.
    resources->dispatch.Reset(CreateThread(nullptr, 0, &RunDispatch, window, 0, nullptr));
  };
  system.await_dispatch = [resources](uint64_t deadline) {
    return resources->dispatch &&
                   WaitForSingleObject(resources->dispatch.Get(), RemainingUntil(deadline)) ==
                       WAIT_OBJECT_0
               ? WaitOutcome::kDone
               : WaitOutcome::kTimedOut;
  };
  return system;
}
