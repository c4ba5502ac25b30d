// The window launch run in this process, with the calls it makes around the window
// recorded: the console step, COM, the window's creation and destruction, the launch lock's
// release, the foreground right and the link plugin's dispatch, and the message loop. The
// launcher is linked into this program, so its imports are this program's, and patching
// them shows the order of the calls without a seam in the launcher. The bundle's data
// folder lies beside this program (the build puts it there), as it lies beside quillmor.exe.
//
// Wine attaches a GUI program started from a console to that console by itself, so a
// launch from a console shows the same with or without the console step; only the
// recorded AttachConsole call tells them apart here.
#include "launcher/window_launch.h"

#include <windows.h>

#include <objbase.h>

#include <flutter_windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launch_lock.h"
#include "launcher/main_window_claim.h"
#include "tests/launcher/real_launch.h"
#include "tests/support/import_patch.h"
#include "tests/support/text_files.h"
#include "win32/owned_handles.h"
#include "window/closing_mark.h"
#include "window/win32_window.h"
#include "window/window_class.h"

namespace {

// What the patched imports saw, and what they answer.
std::vector<std::string> calls;
BOOL parent_console_answer = FALSE;
BOOL debugger_answer = FALSE;
std::wstring launched_name;
bool loop_seen = false;
bool launch_lock_free_in_loop = false;

void* original_co_initialize_ex = nullptr;
void* original_co_uninitialize = nullptr;
void* original_dispatch_message = nullptr;
void* original_release_mutex = nullptr;
void* original_destroy_window = nullptr;
void* original_allow_set_foreground_window = nullptr;
void* original_set_foreground_window = nullptr;
void* original_dispatch_to_uni_links_desktop = nullptr;

BOOL WINAPI RecordingAttachConsole(DWORD process) {
  calls.push_back(process == ATTACH_PARENT_PROCESS ? "AttachConsole(parent)"
                                                   : "AttachConsole(" + std::to_string(process) + ")");
  if (!parent_console_answer) SetLastError(ERROR_INVALID_HANDLE);
  return parent_console_answer;
}

BOOL WINAPI AnsweringIsDebuggerPresent() { return debugger_answer; }

// A console of its own would take this program's output away from the test run: it is
// refused, and the launch goes on without one.
BOOL WINAPI RefusingAllocConsole() {
  calls.push_back("AllocConsole");
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

HRESULT WINAPI RecordingCoInitializeEx(LPVOID reserved, DWORD mode) {
  calls.push_back(std::string("CoInitializeEx(") + (reserved == nullptr ? "null" : "reserved") + ", " +
                  (mode == COINIT_APARTMENTTHREADED ? "apartment" : std::to_string(mode)) + ")");
  return reinterpret_cast<decltype(&CoInitializeEx)>(original_co_initialize_ex)(reserved, mode);
}

void WINAPI RecordingCoUninitialize() {
  calls.push_back("CoUninitialize");
  reinterpret_cast<decltype(&CoUninitialize)>(original_co_uninitialize)();
}

HWND WINAPI FailingCreateWindowExW(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU,
                                   HINSTANCE, LPVOID) {
  calls.push_back("CreateWindowExW fails");
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

BOOL WINAPI RecordingReleaseMutex(HANDLE mutex) {
  calls.push_back("ReleaseMutex");
  return reinterpret_cast<decltype(&ReleaseMutex)>(original_release_mutex)(mutex);
}

BOOL WINAPI RecordingDestroyWindow(HWND window) {
  calls.push_back("DestroyWindow");
  return reinterpret_cast<decltype(&DestroyWindow)>(original_destroy_window)(window);
}

BOOL WINAPI RecordingAllowSetForegroundWindow(DWORD process) {
  calls.push_back(process == GetCurrentProcessId() ? "AllowSetForegroundWindow(this process)"
                                                   : "AllowSetForegroundWindow(" + std::to_string(process) + ")");
  return reinterpret_cast<decltype(&AllowSetForegroundWindow)>(original_allow_set_foreground_window)(process);
}

BOOL WINAPI RecordingSetForegroundWindow(HWND window) {
  calls.push_back("SetForegroundWindow");
  return reinterpret_cast<decltype(&SetForegroundWindow)>(original_set_foreground_window)(window);
}

// From the launch's dispatch thread; the launch waits for it before it records again.
void RecordingDispatchToUniLinksDesktop(HWND window) {
  calls.push_back("DispatchToUniLinksDesktop");
  reinterpret_cast<void (*)(HWND)>(original_dispatch_to_uni_links_desktop)(window);
}

// The embedding gives no view controller: Open fails once the native window exists.
FlutterDesktopViewControllerRef FailingViewControllerCreate(int, int, FlutterDesktopEngineRef) {
  calls.push_back("FlutterDesktopViewControllerCreate fails");
  return nullptr;
}

// Whether another thread can take the application's launch lock now. A mutex belongs to
// the thread that holds it, so the launch's own thread would always get it.
bool LaunchLockIsFree(const std::wstring& application_name) {
  bool free = false;
  std::thread([&] {
    UniqueKernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, LaunchLockName(application_name).c_str()));
    if (!mutex) {
      free = GetLastError() == ERROR_FILE_NOT_FOUND;  // nobody has it at all
      return;
    }
    const DWORD waited = WaitForSingleObject(mutex.Get(), 0);
    free = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    if (free) ReleaseMutex(mutex.Get());
  }).join();
  return free;
}

// The first message that the launch's loop dispatches: the loop runs. The window is
// closed from here, as its user would close it.
LRESULT WINAPI RecordingDispatchMessageW(const MSG* message) {
  if (!loop_seen) {
    loop_seen = true;
    calls.push_back("message loop");
    launch_lock_free_in_loop = LaunchLockIsFree(launched_name);
    PostMessageW(FindWindowW(WindowClassName(), launched_name.c_str()), WM_CLOSE, 0, 0);
  }
  return reinterpret_cast<decltype(&DispatchMessageW)>(original_dispatch_message)(message);
}

// Links that a running main window of this process took; one that closes on a link starts
// closing instead (the closing mark), as a window closed just then would.
std::atomic<int> links_taken{0};
constexpr LONG_PTR kClosesOnLink = 1;

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) == kClosesOnLink) {
      MarkWindowClosing(hwnd);
    } else {
      ++links_taken;
    }
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// How Open fails, if it does.
enum class OpenFails { kNo, kNoWindow, kNoView };

struct LaunchCase {
  const char* name;
  BOOL parent_console;        // what AttachConsole(ATTACH_PARENT_PROCESS) answers
  BOOL debugger;              // what IsDebuggerPresent answers
  OpenFails open_fails;       // CreateWindowExW fails, or the embedding gives no view
  bool main_window_running;   // a main window of this application is open already
  std::vector<std::string> arguments;
  int exit_code;
  std::vector<std::string> calls;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const LaunchCase& test_case, std::ostream* out) { *out << test_case.name; }

const char kCom[] = "CoInitializeEx(null, apartment)";

const LaunchCase kLaunchCases[] = {
    {"WithoutConsoleOrDebugger", FALSE, FALSE, OpenFails::kNo, false, {}, 0,
     {"AttachConsole(parent)", kCom, "ReleaseMutex", "message loop", "CoUninitialize"}},
    {"FromAConsoleUnderADebugger", TRUE, TRUE, OpenFails::kNo, false, {}, 0,
     {"AttachConsole(parent)", kCom, "ReleaseMutex", "message loop", "CoUninitialize"}},
    {"UnderADebuggerWithoutConsole", FALSE, TRUE, OpenFails::kNo, false, {}, 0,
     {"AttachConsole(parent)", "AllocConsole", kCom, "ReleaseMutex", "message loop", "CoUninitialize"}},
    {"OpenFailsWithoutAWindow", FALSE, FALSE, OpenFails::kNoWindow, false, {}, 1,
     {"AttachConsole(parent)", kCom, "CreateWindowExW fails", "ReleaseMutex"}},
    // No other launch may hand itself to the window that failed: it goes before the lock.
    {"OpenFailsOnceTheWindowExists", FALSE, FALSE, OpenFails::kNoView, false, {}, 1,
     {"AttachConsole(parent)", kCom, "FlutterDesktopViewControllerCreate fails", "DestroyWindow",
      "ReleaseMutex"}},
    // The lock goes before the launch waits on the window; the window's process gets the
    // foreground right before the link reaches it, and a plain launch brings it forward.
    {"RunningMainWindowIsBroughtForward", FALSE, TRUE, OpenFails::kNo, true, {}, 1,
     {"ReleaseMutex", "AllowSetForegroundWindow(this process)", "SetForegroundWindow"}},
    {"RunningMainWindowTakesTheLink", FALSE, TRUE, OpenFails::kNo, true, {"quillmor://x"}, 1,
     {"ReleaseMutex", "AllowSetForegroundWindow(this process)", "DispatchToUniLinksDesktop"}},
};

class WindowLaunchTest : public testing::TestWithParam<LaunchCase> {
 protected:
  void SetUp() override {
    calls.clear();
    parent_console_answer = GetParam().parent_console;
    debugger_answer = GetParam().debugger;
    loop_seen = false;
    launch_lock_free_in_loop = false;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    launched_name = L"window launch " + Utf8ToWide(test->name()) + L" " + std::to_wstring(GetCurrentProcessId());
  }

};

// A main window of the application that this process opened before, on a thread of its own
// that serves it as another process's would: the window class and title that a launch looks
// for, and a settled claim.
class RunningMainWindow {
 public:
  explicit RunningMainWindow(const std::wstring& title, bool closes_on_link = false)
      : thread([this, title, closes_on_link] {
          // The class is the launch's own, as in the process that opened the window; this
          // window alone is subclassed.
          WNDCLASSEXW window_class{};
          window_class.cbSize = sizeof(window_class);
          window_class.lpfnWndProc = &Win32Window::WindowProcedure;
          window_class.hInstance = GetModuleHandleW(nullptr);
          window_class.lpszClassName = WindowClassName();
          RegisterClassExW(&window_class);
          HWND created = CreateWindowExW(0, WindowClassName(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                         100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
          if (created != nullptr) {
            SetWindowLongPtrW(created, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlainWindowProc));
            if (closes_on_link) SetWindowLongPtrW(created, GWLP_USERDATA, kClosesOnLink);
            ClaimAsRunningMainWindow(created);
          }
          window = created;
          ready = true;
          MSG message;
          while (!stop) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
          }
          DestroyWindow(created);
        }) {
    while (!ready) Sleep(1);
  }
  ~RunningMainWindow() {
    stop = true;
    thread.join();
  }
  HWND Handle() const { return window; }

 private:
  std::atomic<bool> ready{false};
  std::atomic<bool> stop{false};
  std::atomic<HWND> window{nullptr};
  std::thread thread;
};

TEST_P(WindowLaunchTest, ConsoleComWindowAndLoopComeInTheirOrder) {
  const LaunchCase& test_case = GetParam();
  std::unique_ptr<RunningMainWindow> running;
  if (test_case.main_window_running) {
    running = std::make_unique<RunningMainWindow>(launched_name);
    ASSERT_NE(running->Handle(), nullptr);
  }
  ImportPatch attach("kernel32.dll", "AttachConsole", reinterpret_cast<void*>(&RecordingAttachConsole));
  ImportPatch debugger("kernel32.dll", "IsDebuggerPresent", reinterpret_cast<void*>(&AnsweringIsDebuggerPresent));
  ImportPatch alloc("kernel32.dll", "AllocConsole", reinterpret_cast<void*>(&RefusingAllocConsole));
  ImportPatch initialize("ole32.dll", "CoInitializeEx", reinterpret_cast<void*>(&RecordingCoInitializeEx));
  ImportPatch uninitialize("ole32.dll", "CoUninitialize", reinterpret_cast<void*>(&RecordingCoUninitialize));
  ImportPatch dispatch("user32.dll", "DispatchMessageW", reinterpret_cast<void*>(&RecordingDispatchMessageW));
  // A function that this program does not import is one the launcher never calls; the
  // loop must dispatch, or nothing would close the window.
  ASSERT_TRUE(dispatch.Ok());
  original_co_initialize_ex = initialize.Original();
  original_co_uninitialize = uninitialize.Original();
  original_dispatch_message = dispatch.Original();
  ImportPatch release("kernel32.dll", "ReleaseMutex", reinterpret_cast<void*>(&RecordingReleaseMutex));
  ImportPatch destroy("user32.dll", "DestroyWindow", reinterpret_cast<void*>(&RecordingDestroyWindow));
  ImportPatch allow("user32.dll", "AllowSetForegroundWindow",
                    reinterpret_cast<void*>(&RecordingAllowSetForegroundWindow));
  ImportPatch foreground("user32.dll", "SetForegroundWindow", reinterpret_cast<void*>(&RecordingSetForegroundWindow));
  ImportPatch link("uni_links_desktop_plugin.dll", "DispatchToUniLinksDesktop",
                   reinterpret_cast<void*>(&RecordingDispatchToUniLinksDesktop));
  ASSERT_TRUE(release.Ok() && destroy.Ok() && allow.Ok() && foreground.Ok() && link.Ok());
  original_release_mutex = release.Original();
  original_destroy_window = destroy.Original();
  original_allow_set_foreground_window = allow.Original();
  original_set_foreground_window = foreground.Original();
  original_dispatch_to_uni_links_desktop = link.Original();
  std::unique_ptr<ImportPatch> create;
  if (test_case.open_fails == OpenFails::kNoWindow) {
    create = std::make_unique<ImportPatch>("user32.dll", "CreateWindowExW",
                                           reinterpret_cast<void*>(&FailingCreateWindowExW));
    ASSERT_TRUE(create->Ok());
  }
  if (test_case.open_fails == OpenFails::kNoView) {
    create = std::make_unique<ImportPatch>("flutter_windows.dll", "FlutterDesktopViewControllerCreate",
                                           reinterpret_cast<void*>(&FailingViewControllerCreate));
    ASSERT_TRUE(create->Ok());
  }

  const int exit_code = RunWindowLaunch(test_case.arguments, {}, launched_name);

  EXPECT_EQ(exit_code, test_case.exit_code);
  EXPECT_THAT(calls, testing::ElementsAreArray(test_case.calls));
  if (std::find(test_case.calls.begin(), test_case.calls.end(), "message loop") != test_case.calls.end()) {
    EXPECT_TRUE(launch_lock_free_in_loop) << "the launch lock is still held while the window runs";
  }
  EXPECT_TRUE(LaunchLockIsFree(launched_name)) << "the launch lock outlived the launch";
}

INSTANTIATE_TEST_SUITE_P(Launches, WindowLaunchTest, testing::ValuesIn(kLaunchCases),
                         [](const testing::TestParamInfo<LaunchCase>& info) { return info.param.name; });

// The loop must not run: it ends at its first message instead of waiting for a close.
LRESULT WINAPI QuittingDispatchMessageW(const MSG* message) {
  if (!loop_seen) {
    loop_seen = true;
    PostQuitMessage(0);
  }
  return reinterpret_cast<decltype(&DispatchMessageW)>(original_dispatch_message)(message);
}

// Every window the launch may try before its own window exists refuses the link (it starts
// closing on it); a further one, claimed later than those but earlier than the launch's own
// window, takes it. The launch opens its window and still gives way to that one, before its
// engine runs: its UI would have acted on the link as well.
TEST(SecondCheckLaunchTest, LaunchThatTriedAsManyWindowsAsItMayStillGivesWayOnceItsWindowExists) {
  const std::wstring name = L"window launch second check " + std::to_wstring(GetCurrentProcessId());
  std::vector<std::unique_ptr<RunningMainWindow>> refusing;
  for (int i = 0; i < 4; ++i) refusing.push_back(std::make_unique<RunningMainWindow>(name, true));
  RunningMainWindow taking(name);
  links_taken = 0;
  loop_seen = false;
  calls.clear();
  ImportPatch dispatch("user32.dll", "DispatchMessageW", reinterpret_cast<void*>(&QuittingDispatchMessageW));
  ImportPatch view("flutter_windows.dll", "FlutterDesktopViewControllerCreate",
                   reinterpret_cast<void*>(&FailingViewControllerCreate));
  ASSERT_TRUE(dispatch.Ok() && view.Ok());
  original_dispatch_message = dispatch.Original();

  EXPECT_EQ(RunWindowLaunch({"quillmor://second-check"}, {}, name), 1);
  EXPECT_FALSE(loop_seen) << "the launch kept a second main window";
  EXPECT_EQ(links_taken, 1);
  EXPECT_THAT(calls, testing::IsEmpty()) << "the window that gave way started its engine";
}

}  // namespace
