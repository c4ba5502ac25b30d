// The window launch run in this process, with the calls it makes around the window
// recorded: the console step, COM, the window's creation and the message loop. The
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

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launch_lock.h"
#include "tests/support/import_patch.h"
#include "tests/support/text_files.h"
#include "win32/owned_handles.h"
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

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

struct LaunchCase {
  const char* name;
  BOOL parent_console;        // what AttachConsole(ATTACH_PARENT_PROCESS) answers
  BOOL debugger;              // what IsDebuggerPresent answers
  bool open_fails;            // CreateWindowExW fails
  bool main_window_running;   // a main window of this application is open already
  int exit_code;
  std::vector<std::string> calls;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const LaunchCase& test_case, std::ostream* out) { *out << test_case.name; }

const char kCom[] = "CoInitializeEx(null, apartment)";

const LaunchCase kLaunchCases[] = {
    {"WithoutConsoleOrDebugger", FALSE, FALSE, false, false, 0,
     {"AttachConsole(parent)", kCom, "message loop", "CoUninitialize"}},
    {"FromAConsoleUnderADebugger", TRUE, TRUE, false, false, 0,
     {"AttachConsole(parent)", kCom, "message loop", "CoUninitialize"}},
    {"UnderADebuggerWithoutConsole", FALSE, TRUE, false, false, 0,
     {"AttachConsole(parent)", "AllocConsole", kCom, "message loop", "CoUninitialize"}},
    {"OpenFails", FALSE, FALSE, true, false, 1, {"AttachConsole(parent)", kCom, "CreateWindowExW fails"}},
    {"RunningMainWindowTakesIt", FALSE, TRUE, false, true, 1, {}},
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

  // A main window of the application that this process opened before: the window class
  // and title that a launch looks for.
  UniqueWindow OpenRunningMainWindow() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = PlainWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = WindowClassName();
    RegisterClassExW(&window_class);
    return UniqueWindow(CreateWindowExW(0, WindowClassName(), launched_name.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                        200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  }
};

TEST_P(WindowLaunchTest, ConsoleComWindowAndLoopComeInTheirOrder) {
  const LaunchCase& test_case = GetParam();
  UniqueWindow running;
  if (test_case.main_window_running) {
    running = OpenRunningMainWindow();
    ASSERT_TRUE(running);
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
  std::unique_ptr<ImportPatch> create;
  if (test_case.open_fails) {
    create = std::make_unique<ImportPatch>("user32.dll", "CreateWindowExW",
                                           reinterpret_cast<void*>(&FailingCreateWindowExW));
    ASSERT_TRUE(create->Ok());
  }

  const int exit_code = RunWindowLaunch({}, {}, launched_name);

  EXPECT_EQ(exit_code, test_case.exit_code);
  EXPECT_THAT(calls, testing::ElementsAreArray(test_case.calls));
  if (std::find(test_case.calls.begin(), test_case.calls.end(), "message loop") != test_case.calls.end()) {
    EXPECT_TRUE(launch_lock_free_in_loop) << "the launch lock is still held while the window runs";
  }
  EXPECT_TRUE(LaunchLockIsFree(launched_name)) << "the launch lock outlived the launch";
}

INSTANTIATE_TEST_SUITE_P(Launches, WindowLaunchTest, testing::ValuesIn(kLaunchCases),
                         [](const testing::TestParamInfo<LaunchCase>& info) { return info.param.name; });

}  // namespace
