#include "launcher/debug_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launcher/instance_fixture_client.h"
#include "tests/support/child_process.h"

namespace {

struct ConditionCase {
  const char* name;
  BOOL parent_console_attaches;
  BOOL debugger_present;
  bool wants_debug_console;
};

void PrintTo(const ConditionCase& test_case, std::ostream* out) { *out << test_case.name; }

class DebugConsoleConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(DebugConsoleConditionTest, OnlyWithoutParentConsoleAndUnderADebugger) {
  DWORD attach_argument = 0;
  const auto attach_parent_console = [&](DWORD process) {
    attach_argument = process;
    return GetParam().parent_console_attaches;
  };
  const auto debugger_present = [&] { return GetParam().debugger_present; };
  EXPECT_EQ(ShouldAttachDebugConsole(attach_parent_console, debugger_present),
            GetParam().wants_debug_console);
  EXPECT_EQ(attach_argument, ATTACH_PARENT_PROCESS);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, DebugConsoleConditionTest,
    testing::Values(ConditionCase{"ParentConsoleAndDebugger", TRUE, TRUE, false},
                    ConditionCase{"ParentConsoleOnly", TRUE, FALSE, false},
                    ConditionCase{"DebuggerOnly", FALSE, TRUE, true},
                    ConditionCase{"Neither", FALSE, FALSE, false}),
    [](const testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

// The process ids of the helper's "console processes:" line, or nothing without that line.
std::vector<DWORD> ConsoleProcesses(const std::vector<std::string>& record, bool* found) {
  std::vector<DWORD> ids;
  *found = false;
  const std::string prefix = "console processes:";
  for (const std::string& line : record) {
    if (line.rfind(prefix, 0) != 0) continue;
    *found = true;
    std::istringstream numbers(line.substr(prefix.size()));
    DWORD id = 0;
    while (numbers >> id) ids.push_back(id);
  }
  return ids;
}

TEST(DebugConsoleTest, LaunchWithoutConsoleOrDebuggerGetsNone) {
  RecordingFixture launch;
  ProcessResult result = RunProcess(
      InstanceFixtureOptions(InstanceFixtureProgram(), {L"console-launch", launch.RecordPath()}));
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0u);
  bool found = false;
  EXPECT_TRUE(ConsoleProcesses(launch.Lines(), &found).empty());
  EXPECT_TRUE(found);
}

// Wine attaches a GUI program started from a console to that console by itself, so this
// shows that no console of its own is made; that the launch asks to attach is recorded by
// tests/launcher/window_launch_test.cpp.
TEST(DebugConsoleTest, LaunchFromAConsoleAttachesToItAndCreatesNone) {
  RecordingFixture launch;
  ProcessOptions options =
      InstanceFixtureOptions(InstanceFixtureProgram(), {L"console-parent", launch.RecordPath()});
  options.creation_flags = DETACHED_PROCESS;
  ProcessResult result = RunProcess(options);
  ASSERT_TRUE(result.started);
  ASSERT_EQ(result.exit_code, 0u);

  std::vector<std::string> record = launch.Lines();
  ASSERT_FALSE(record.empty());
  ASSERT_EQ(record.front().rfind("parent ", 0), 0u) << record.front();
  const DWORD parent = std::stoul(record.front().substr(7));
  bool found = false;
  std::vector<DWORD> sharing = ConsoleProcesses(record, &found);
  ASSERT_TRUE(found);
  EXPECT_NE(std::find(sharing.begin(), sharing.end(), parent), sharing.end())
      << "the launch must share the console it was started from";
}

// When a stream cannot be reopened on the new console, its descriptor becomes a copy of
// standard output's; that is not shown: under Wine the reopen after AllocConsole never fails.
TEST(DebugConsoleTest, DebugConsoleShowsWhatStdoutAndStderrGet) {
  RecordingFixture launch;
  // A parent without a console: the launch may make one of its own.
  ProcessOptions options =
      InstanceFixtureOptions(InstanceFixtureProgram(), {L"debug-console", launch.RecordPath()});
  options.creation_flags = DETACHED_PROCESS;
  ProcessResult result = RunProcess(options);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.standard_output, "") << "the output must go to the new console";
  EXPECT_EQ(result.standard_error, "");

  bool found = false;
  std::vector<DWORD> sharing = ConsoleProcesses(launch.Lines(), &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(sharing.size(), 1u) << "a console of the launch's own";

  std::vector<std::string> shown;
  for (const std::string& line : launch.Lines()) {
    if (line.rfind("console: ", 0) == 0 && line.size() > 9) shown.push_back(line.substr(9));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"printf to stdout", "fprintf to stderr", "cout line",
                                             "cerr line", "clog line"}));
}

}  // namespace
