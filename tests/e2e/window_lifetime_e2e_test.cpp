// How a launch that wants a window ends: a bundle whose UI cannot start fails with exit
// code 1 and the embedding's message, and every way of closing the window ends the
// process with exit code 0.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/installed_app.h"

namespace {

using testing::HasSubstr;

struct OpenFailureCase {
  const char* name;
  std::function<bool(const TempBundle&)> break_bundle;
  std::vector<std::string> expected_engine_lines;  // of the one engine that may have started
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const OpenFailureCase& test_case, std::ostream* out) { *out << test_case.name; }

const OpenFailureCase kOpenFailureCases[] = {
    {"NoDataFolder", [](const TempBundle& bundle) { return bundle.Remove(L"data"); }, {}},
    {"NoAppSo", [](const TempBundle& bundle) { return bundle.Remove(L"data\\app.so"); }, {}},
    {"UnreadableScript",
     [](const TempBundle& bundle) { return ReplaceUiScript(bundle, "frobnicate\n"); },
     {"run main", "script-error line 1: unknown command frobnicate"}},
};

class OpenFailureEndToEndTest : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailureEndToEndTest, EndsWithExitCodeOneAndTheEmbeddingsMessage) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(GetParam().break_bundle(app.bundle));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());

  // A message loop would keep the process waiting for a window that nobody closes.
  ProcessResult result = RunProcess(options);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_THAT(result.standard_error, HasSubstr("Failed to create view controller.\r\n"));
  EXPECT_EQ(app.report.EngineLines(1), GetParam().expected_engine_lines);
  EXPECT_EQ(app.report.NewestEngine(), GetParam().expected_engine_lines.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Bundles, OpenFailureEndToEndTest, testing::ValuesIn(kOpenFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
  const char* name;
  const char* script;
  // Ends the launch from outside; null when the UI's script closes the window itself.
  void (*close)(HWND window);
};

void PrintTo(const CloseCase& test_case, std::ostream* out) { *out << test_case.name; }

void PostClose(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }

// A quit message that carries a code, as if some code of the process had asked to quit.
void PostQuitWithCode(HWND window) {
  PostThreadMessageW(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 7, 0);
}

const CloseCase kCloseCases[] = {
    {"WmCloseFromOutside", "frame now\ncall window_manager ensureInitialized\nshow\n", PostClose},
    {"UiClosesThroughTheWindowManager", "frame now\ncall window_manager ensureInitialized\nshow\nwait 300\nclose\n", nullptr},
    {"QuitMessageWithACode", "frame now\ncall window_manager ensureInitialized\nshow\n", PostQuitWithCode},
};

class CloseEndToEndTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseEndToEndTest, EndsTheProcessWithExitCodeZero) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, GetParam().script));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());
  HWND window = WaitForAppWindow(launch);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.report.WaitFor("engine 1 reply window_manager show success null", kLaunchTimeout));

  if (GetParam().close != nullptr) GetParam().close(window);
  ProcessResult result = launch.Wait();

  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(app.report.Has("engine 1 shutdown"));
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseEndToEndTest, testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
