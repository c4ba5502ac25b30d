// A helper process for the single-instance tests. Its first argument picks what it does:
//
//   window <title> <record> [<how>]
//                                a hidden top-level window of the application's window class
//                                titled <title>, which comes forward as a main window does on
//                                a launch's request; appends "shown" to <record> when it is shown
//                                and "copydata" when it receives WM_COPYDATA; ends on WM_CLOSE
//                                or after kWindowLifetime. It claims to be the main window
//                                at once, settled and taking links, as a running one does. <how> it meets
//                                WM_COPYDATA: "take" (the default) answers TRUE; "close" starts
//                                closing (the closing mark, destroyed kClosingTime later) and
//                                answers TRUE; "die" ends the process unanswered; "hang" stops
//                                answering; "hang-after" answers TRUE, then stops answering.
//                                "closing" carries the closing mark from the start; "stall"
//                                takes no message for kStallTime once its window exists, and
//                                appends "hung to the system" once the system would call it
//                                hung (kSystemCallsHung), then takes WM_COPYDATA as "take"
//   activate <title> [args...]   a launch of application <title> with args up to its own
//                                window; exit code 1 when a running window took the launch,
//                                else 0
//   hold-lock <name> <record> <how>
//                                appends "waiting" to <record>, takes the launch lock of
//                                application <name> as a launch does, appends "held" (or
//                                "not held"), then:
//                                "forever" keeps it until killed, "die" ends the process still
//                                holding it, a number of milliseconds holds it that long, then
//                                appends "releasing" and releases it
//   squat <name> <record>        holds every generation of the launch lock's mutexes of
//                                application <name> without being a launch, appends
//                                "squatting" to <record>, and keeps them until killed
//   console-launch <record>      the window launch's console step; records the console state
//   console-parent <record>      makes a console of its own, records "parent <pid>", and runs
//                                "console-launch <record>" as its child, as a user's console
//                                window would
//   debug-console <record>       the debugger path of the console step, then writes to every
//                                output stream and records what the console shows
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/debug_console.h"
#include "launcher/launch_lock.h"
#include "tests/launcher/real_launch.h"
#include "tests/support/console_screen.h"
#include "win32/owned_handles.h"
#include "window/bring_forward_request.h"
#include "window/closing_mark.h"
#include "window/window_class.h"

namespace {

constexpr DWORD kWindowLifetime = 45000;
constexpr DWORD kClosingTime = 3000;
// Windows and Wine call a thread hung that has not asked for a message for 5 s.
constexpr DWORD kSystemCallsHung = 6000;
constexpr DWORD kStallTime = 15000;
constexpr UINT_PTR kLifetimeTimer = 1;

std::wstring record_path;
std::wstring copydata_reaction = L"take";

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string result(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      size, nullptr, nullptr);
  return result;
}

// One line per event, the file opened and closed each time so the test can read it while
// this process runs.
void Record(const std::string& line) {
  HANDLE file = CreateFileW(record_path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK RecordingWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wparam) Record("shown");
      break;
    case WM_COPYDATA:
      Record("copydata");
      if (copydata_reaction == L"close") {
        MarkWindowClosing(hwnd);
        SetTimer(hwnd, kLifetimeTimer, kClosingTime, nullptr);
      } else if (copydata_reaction == L"die") {
        ExitProcess(3);
      } else if (copydata_reaction == L"hang") {
        Sleep(INFINITE);
      } else if (copydata_reaction == L"hang-after") {
        ReplyMessage(TRUE);
        Sleep(INFINITE);
      }
      return TRUE;
    case kBringForwardRequest:
      // As the application's main window does.
      BringForwardOnRequest(hwnd);
      return 0;
    case WM_TIMER:
      if (wparam == kLifetimeTimer) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

int RunWindow(const std::wstring& title) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = RecordingWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = WindowClassName();
  if (!RegisterClassExW(&window_class)) return 2;
  HWND window = CreateWindowExW(0, WindowClassName(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                200, 100, nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return 3;
  ClaimAsRunningMainWindow(window);
  if (copydata_reaction == L"closing") MarkWindowClosing(window);
  if (copydata_reaction == L"stall") {
    std::thread([] {
      Sleep(kSystemCallsHung);
      Record("hung to the system");
    }).detach();
    Sleep(kStallTime);
  }
  SetTimer(window, kLifetimeTimer, kWindowLifetime, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

int RunActivate(const std::wstring& title, const std::vector<std::string>& arguments) {
  RealLaunch launch = BeginRealLaunch(title, arguments);
  return RunUntilOwnWindow(launch) ? 1 : 0;
}

int RunHoldLock(const std::wstring& application_name, const std::wstring& how) {
  Record("waiting");
  RealLaunch launch = TakeLaunchLockAsALaunch(application_name);
  Record(launch.launch.lock_held ? "held" : "not held");
  if (how == L"forever") Sleep(INFINITE);
  if (how == L"die") ExitProcess(0);
  Sleep(std::wcstoul(how.c_str(), nullptr, 10));
  Record("releasing");
  AbandonLaunch(launch.launch, launch.system);
  return 0;
}

int RunSquat(const std::wstring& application_name) {
  std::vector<UniqueKernelHandle> held;
  for (int generation = 0; generation < kLaunchLockGenerations; ++generation) {
    UniqueKernelHandle mutex(
        CreateMutexW(nullptr, TRUE, LaunchLockName(application_name, generation).c_str()));
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
    held.push_back(std::move(mutex));
  }
  Record("squatting");
  Sleep(INFINITE);
  return 0;
}

// The processes attached to this process's console ("console processes:" alone without
// a console), so the test can tell its own console from a new one.
void RecordConsoleState() {
  DWORD processes[64];
  const DWORD count = GetConsoleProcessList(processes, 64);
  std::string line = "console processes:";
  for (DWORD i = 0; i < count && i < 64; ++i) line += " " + std::to_string(processes[i]);
  Record(line);
}

int RunConsoleLaunch() {
  if (ShouldAttachDebugConsole()) AttachDebugConsole();
  RecordConsoleState();
  return 0;
}

int RunConsoleParent(const std::wstring& record) {
  if (!AllocConsole()) {
    Record("parent without console, error " + std::to_string(GetLastError()));
    return 2;
  }
  Record("parent " + std::to_string(GetCurrentProcessId()));
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring command_line =
      L"\"" + std::wstring(program) + L"\" console-launch \"" + record + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(program, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &child)) {
    Record("child not started, error " + std::to_string(GetLastError()));
    return 3;
  }
  WaitForSingleObject(child.hProcess, 20000);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return 0;
}

BOOL WINAPI NoParentConsole(DWORD) { return FALSE; }
BOOL WINAPI DebuggerAttached() { return TRUE; }

int RunDebugConsole() {
  if (!ShouldAttachDebugConsole(&NoParentConsole, &DebuggerAttached)) return 2;
  AttachDebugConsole();
  std::printf("printf to stdout\n");
  std::fflush(stdout);
  std::fprintf(stderr, "fprintf to stderr\n");
  std::cout << "cout line" << std::endl;
  std::cerr << "cerr line" << std::endl;
  std::clog << "clog line" << std::endl;
  RecordConsoleState();
  for (const std::string& line : ConsoleScreenLines()) Record("console: " + line);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments(argv + 1, argv + count);
  LocalFree(argv);
  if (arguments.empty()) return 100;
  const std::wstring& mode = arguments[0];
  if (mode == L"window" && (arguments.size() == 3 || arguments.size() == 4)) {
    record_path = arguments[2];
    if (arguments.size() == 4) copydata_reaction = arguments[3];
    return RunWindow(arguments[1]);
  }
  if (mode == L"activate" && arguments.size() >= 2) {
    std::vector<std::string> rest;
    for (size_t i = 2; i < arguments.size(); ++i) rest.push_back(Utf8(arguments[i]));
    return RunActivate(arguments[1], rest);
  }
  if (mode == L"hold-lock" && arguments.size() == 4) {
    record_path = arguments[2];
    return RunHoldLock(arguments[1], arguments[3]);
  }
  if (mode == L"squat" && arguments.size() == 3) {
    record_path = arguments[2];
    return RunSquat(arguments[1]);
  }
  if (mode == L"console-launch" && arguments.size() == 2) {
    record_path = arguments[1];
    return RunConsoleLaunch();
  }
  if (mode == L"console-parent" && arguments.size() == 2) {
    record_path = arguments[1];
    return RunConsoleParent(arguments[1]);
  }
  if (mode == L"debug-console" && arguments.size() == 2) {
    record_path = arguments[1];
    return RunDebugConsole();
  }
  return 100;
}
