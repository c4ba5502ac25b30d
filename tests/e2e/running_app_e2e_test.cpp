// What happens around a running main window: the UI's secondary windows get their own
// plugins, and files dropped on it reach the UI. Further launches of the same install,
// handed to it or opening beside it, are the single-instance cases
// (tests/launcher/activation_e2e_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/installed_app.h"

namespace {

TEST(SecondaryWindowEndToEndTest, EverySecondaryWindowGetsTheTwoRendererPlugins) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, "frame now\ncall window_manager ensureInitialized\nshow\nwindow \"first\"\nwindow \"second\"\n"));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());
  HWND window = WaitForAppWindow(launch);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.report.WaitFor("engine 1 script-done", kLaunchTimeout));

  EXPECT_TRUE(app.report.Has("engine 1 reply mixin.one/flutter_multi_window createWindow success 1"));
  EXPECT_TRUE(app.report.Has("engine 1 reply mixin.one/flutter_multi_window createWindow success 2"));
  const std::vector<std::string> renderer_plugins = {"plugin velmora_plugin VelmoraPlugin",
                                                     "plugin darnstep_plugin DarnstepPluginCApi"};
  const struct {
    int engine;
    std::vector<std::string> arguments;
  } secondaries[] = {{2, {"multi_window", "1", "first"}}, {3, {"multi_window", "2", "second"}}};
  for (const auto& secondary : secondaries) {
    SCOPED_TRACE("engine " + std::to_string(secondary.engine));
    EXPECT_EQ(app.report.EntrypointArguments(secondary.engine), secondary.arguments);
    std::vector<std::string> plugins;
    for (const std::string& line : app.report.EngineLines(secondary.engine)) {
      if (line.rfind("plugin ", 0) == 0) plugins.push_back(line);
    }
    EXPECT_EQ(plugins, renderer_plugins);
  }
  EXPECT_EQ(FindTopLevelWindows(L"StandinMultiWindow", nullptr, launch.ProcessId()).size(), 2u);
  EXPECT_EQ(AppWindowsOf(launch).size(), 1u) << "secondary windows are the plugin's, not ours";

  ProcessResult result = CloseAndWait(launch, window);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
}

// The drop plugin's target works on the apartment the app starts for its window.
TEST(DropEndToEndTest, FilesDroppedOnTheViewReachTheUi) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, "frame now\ndrop [\"C:\\\\peer.txt\"]\ncall window_manager ensureInitialized\nclose\n"));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  ProcessResult result = RunProcess(options);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u) << result.standard_error;
  EXPECT_TRUE(app.report.Has("engine 1 drop copy"));
  EXPECT_TRUE(app.report.Has("engine 1 host-call desktop_drop performOperation [\"C:\\\\peer.txt\"]"));
}

}  // namespace
