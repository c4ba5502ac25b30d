// The host channel as the UI meets it: calls of the scripted UI on
// "com.tessmarn.quillmor/host", answered by the running app and seen in the UI's report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/installed_app.h"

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

TEST(HostChannelEndToEndTest, UiCallsAreAnsweredByTheRunningApp) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  std::string script = "frame now\n";
  std::vector<std::string> expected;
  for (const HostCall& call : kCalls) {
    script += std::string("call ") + kHostChannel + " " + call.method + " " + call.arguments + "\n";
    expected.push_back(std::string("reply ") + kHostChannel + " " + call.method + " " + call.outcome);
  }
  script += "close\n";
  ASSERT_TRUE(ReplaceUiScript(app.bundle, script));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());

  ProcessResult result = RunProcess(options);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u) << result.standard_error;
  std::vector<std::string> replies;
  for (const std::string& line : app.report.EngineLines(1)) {
    if (line.rfind(std::string("reply ") + kHostChannel + " ", 0) == 0) replies.push_back(line);
  }
  EXPECT_THAT(replies, testing::ElementsAreArray(expected));
}

}  // namespace
