// The host channel as the UI meets it: calls of the scripted UI on
// "com.tessmarn.quillmor/host", answered by the running app and seen in the UI's report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/installed_app.h"
#include "tests/support/wait_until.h"

namespace {

constexpr char kHostChannel[] = "com.tessmarn.quillmor/host";

struct HostCall {
  const char* method;
  const char* arguments;  // in the script's value syntax
  const char* outcome;    // as the report shows the reply
};

// Moves of nothing: the answer is true wherever the cursor is.
const HostCall kCalls[] = {
    {"bumpMouse", "{\"dx\": 0, \"dy\": 0}", "success true"},
    {"bumpMouse", "[0, 0]", "success true"},
    {"bumpMouse", "\"no offsets\"", "success true"},
    {"somethingElse", "", "notimplemented"},
};

// Runs the app's script to its end, under a name of its own so that no other main window
// takes the launch.
ProcessResult RunUnderAFreshName(const InstalledApp& app) {
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  return RunProcess(options);
}

TEST(HostChannelEndToEndTest, UiCallsAreAnsweredByTheRunningApp) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  std::string script = "frame now\ncall window_manager ensureInitialized\n";
  std::vector<std::string> expected;
  for (const HostCall& call : kCalls) {
    script += std::string("call ") + kHostChannel + " " + call.method + " " + call.arguments + "\n";
    expected.push_back(std::string("reply ") + kHostChannel + " " + call.method + " " + call.outcome);
  }
  script += "close\n";
  ASSERT_TRUE(ReplaceUiScript(app.bundle, script));
  ProcessResult result = RunUnderAFreshName(app);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u) << result.standard_error;
  std::vector<std::string> replies;
  for (const std::string& line : app.report.EngineLines(1)) {
    if (line.rfind(std::string("reply ") + kHostChannel + " ", 0) == 0) replies.push_back(line);
  }
  EXPECT_THAT(replies, testing::ElementsAreArray(expected));
}

// The cursor at the end of each move tells dx from dy. Every move goes far past a corner of
// the screen, so any starting point ends up in the same place, whatever stale position
// Wine's cursor reports now and then while other programs' windows come and go.
struct CursorMoveCase {
  const char* name;
  const char* arguments;  // in the script's value syntax
  bool to_the_right;      // else to the left
  bool up;                // else down
};

void PrintTo(const CursorMoveCase& test_case, std::ostream* out) { *out << test_case.name; }

const CursorMoveCase kCursorMoves[] = {
    {"MapLeftAndDown", "{\"dy\": 100000, \"dx\": -100000}", false, false},
    {"ListRightAndUp", "[100000, -100000]", true, true},
};

class CursorMoveEndToEndTest : public testing::TestWithParam<CursorMoveCase> {};

TEST_P(CursorMoveEndToEndTest, BumpMouseMovesTheCursorByDxAndDy) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Away from every corner, so that reaching one shows the move.
  SetCursorPos(width / 2, height / 2);
  ASSERT_TRUE(CursorSettlesAt({width / 2, height / 2}));
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, std::string("frame now\ncall window_manager ensureInitialized\ncall ") + kHostChannel + " bumpMouse " +
                                              GetParam().arguments + "\nclose\n"));
  ProcessResult result = RunUnderAFreshName(app);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u) << result.standard_error;
  EXPECT_TRUE(app.report.Has(std::string("engine 1 reply ") + kHostChannel + " bumpMouse success true"));
  const POINT corner{GetParam().to_the_right ? width - 1 : 0, GetParam().up ? 0 : height - 1};
  EXPECT_TRUE(CursorSettlesAt(corner)) << "expected at " << corner.x << ", " << corner.y;
}

INSTANTIATE_TEST_SUITE_P(Moves, CursorMoveEndToEndTest, testing::ValuesIn(kCursorMoves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
