// Where a launch's output goes: a launch under a debugger and without a console of its
// parent makes a console of its own and sends its standard output and error there, the
// embedding's own output included; any other launch keeps the standard handles it got.
// This program is the launch's debugger where a case wants one (DEBUG_ONLY_THIS_PROCESS,
// and the debug events taken on the thread that started it). The UI writes to the
// embedding's streams with its script's print lines.
//
// Wine attaches a GUI program started from a console to that console by itself, so whether
// the launch's console step attaches to its parent's console cannot be seen from outside
// here; tests/launcher/window_launch_test.cpp records that call.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/installed_app.h"
#include "tests/support/console_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing::HasSubstr;
using testing::Not;

constexpr char kPrintedLine[] = "printed by the UI";
constexpr char kErrorLine[] = "written to the embedding's standard error";

// What this process found of the launch's console.
struct ConsoleView {
  bool attached = false;           // the launch had a console to attach to
  std::vector<DWORD> processes;    // the processes on it, this one left out
  std::vector<std::string> lines;  // its screen buffer, one trimmed line per row
};

ConsoleView ReadConsoleOf(DWORD process_id) {
  ConsoleView view;
  FreeConsole();
  if (!AttachConsole(process_id)) return view;
  view.attached = true;
  DWORD processes[16];
  const DWORD count = GetConsoleProcessList(processes, 16);
  for (DWORD i = 0; i < count && i < 16; ++i) {
    if (processes[i] != GetCurrentProcessId()) view.processes.push_back(processes[i]);
  }
  view.lines = ConsoleScreenLines();
  FreeConsole();
  return view;
}

// Takes the debug events of the process that this thread debugs for up to `duration`,
// letting it go on after each. True once the process has ended.
bool TakeDebugEvents(std::chrono::milliseconds duration) {
  const Clock::time_point until = Clock::now() + duration;
  do {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, 20)) continue;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint for a new debugger; anything else is the program's own.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) return true;
  } while (Clock::now() < until);
  return false;
}

struct ConsoleCase {
  const char* name;
  bool debugger;
};

void PrintTo(const ConsoleCase& test_case, std::ostream* out) { *out << test_case.name; }

class LaunchConsoleEndToEndTest : public testing::TestWithParam<ConsoleCase> {};

TEST_P(LaunchConsoleEndToEndTest, EmbeddingOutputGoesToTheConsoleOnlyUnderADebugger) {
  const bool debugger = GetParam().debugger;
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, std::string("frame now\nprint ") + kPrintedLine + "\nprint-error " +
                                              kErrorLine + "\n"));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  // Without a console of its parent.
  options.creation_flags = DETACHED_PROCESS | (debugger ? DEBUG_ONLY_THIS_PROCESS : 0);
  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());

  ConsoleView console;
  bool read = false;
  bool ended = false;
  const Clock::time_point deadline = Clock::now() + kLaunchTimeout;
  while (!ended && Clock::now() < deadline) {
    ended = debugger ? TakeDebugEvents(std::chrono::milliseconds(50))
                     : WaitForSingleObject(launch.Handle(), 50) == WAIT_OBJECT_0;
    if (!read && app.report.Has("engine 1 script-done")) {
      read = true;
      console = ReadConsoleOf(launch.ProcessId());
      std::vector<HWND> windows = AppWindowsOf(launch);
      if (!windows.empty()) PostMessageW(windows.front(), WM_CLOSE, 0, 0);
    }
  }
  if (debugger && !ended) DebugActiveProcessStop(launch.ProcessId());
  ProcessResult result = launch.Wait();

  EXPECT_TRUE(ended) << "the launch did not end";
  EXPECT_EQ(result.exit_code, 0u);
  ASSERT_TRUE(read) << "the UI's script did not finish";
  if (debugger) {
    ASSERT_TRUE(console.attached) << "no console of the launch's own";
    EXPECT_EQ(console.processes, std::vector<DWORD>{launch.ProcessId()});
    EXPECT_THAT(console.lines, testing::IsSupersetOf({kPrintedLine, kErrorLine}));
    EXPECT_THAT(result.standard_output, Not(HasSubstr(kPrintedLine))) << "the embedding kept its old output";
    EXPECT_THAT(result.standard_error, Not(HasSubstr(kErrorLine))) << "the embedding kept its old output";
  } else {
    EXPECT_FALSE(console.attached) << "a console without a debugger";
    EXPECT_THAT(result.standard_output, HasSubstr(std::string(kPrintedLine) + "\r\n"));
    EXPECT_THAT(result.standard_error, HasSubstr(std::string(kErrorLine) + "\r\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Launches, LaunchConsoleEndToEndTest,
                         testing::Values(ConsoleCase{"UnderADebugger", true}, ConsoleCase{"WithoutDebugger", false}),
                         [](const testing::TestParamInfo<ConsoleCase>& info) { return info.param.name; });

}  // namespace
