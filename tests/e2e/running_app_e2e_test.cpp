// What happens around a running main window: the UI's secondary windows get their own
// plugins, and further launches of the same install are handed to it or open beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "launcher/launch_lock.h"
#include "tests/e2e/installed_app.h"
#include "tests/support/standin_core.h"
#include "tests/support/wait_until.h"

namespace {

using Clock = std::chrono::steady_clock;

// A hand-over takes a second or so; the launch lock's bound for a hung holder is far longer.
constexpr std::chrono::milliseconds kHandOverBound{kLaunchLockHungMilliseconds / 2};

TEST(SecondaryWindowEndToEndTest, EverySecondaryWindowGetsTheTwoRendererPlugins) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, "frame now\nshow\nwindow \"first\"\nwindow \"second\"\n"));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());
  HWND window = WaitForAppWindow(launch);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.report.WaitFor("engine 1 script-done", kLaunchTimeout));

  EXPECT_TRUE(app.report.Has("engine 1 reply desktop_multi_window createWindow success 1"));
  EXPECT_TRUE(app.report.Has("engine 1 reply desktop_multi_window createWindow success 2"));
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

// A second launch of the same install while its main window runs, hidden so that bringing
// it forward shows. Both cores answer strings for their UIs: the running one's would make a
// connection-manager window if they chose a mode, the second one's the ones of each case.
struct SecondLaunchCase {
  const char* name;
  std::vector<std::wstring> arguments;
  bool installation_disabled;
  const wchar_t* core_strings;  // the second core's answer, "|"-separated; null for none
  bool handed_over;     // the second process ends with exit code 1 without a window
  bool running_shown;   // the running window was brought forward
  const char* running_report_line;  // what the running UI got; null for nothing
  const wchar_t* second_title_suffix;  // the window the second launch opens, if not handed over
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const SecondLaunchCase& test_case, std::ostream* out) { *out << test_case.name; }

constexpr wchar_t kRunningCoreStrings[] = L"--cm|from the running core";

const SecondLaunchCase kSecondLaunchCases[] = {
    {"NoArgumentsBringsTheRunningWindowForward", {}, false, nullptr, true, true, nullptr, nullptr},
    {"LinkIsDeliveredToTheRunningUi", {L"quillmor://connect/123", L"--x"}, false, nullptr, true, false,
     "engine 1 link quillmor://connect/123 --x", nullptr},
    {"DisabledInstallAloneBringsTheRunningWindowForward", {L"--install"}, true, nullptr, true, true,
     nullptr, nullptr},
    {"CmWithMoreCharactersIsHandedOver", {L"--cm-peer"}, false, nullptr, true, false,
     "engine 1 link --cm-peer", nullptr},
    {"ExactCmOpensBeside", {L"--cm"}, false, nullptr, false, false, nullptr, L" - Connection Manager"},
    {"ExactInstallLaterOpensBeside", {L"x", L"--install"}, false, nullptr, false, false, nullptr, L""},
    // The core's strings are the UI's, not the launch's: they neither exempt a launch nor
    // make one without arguments a hand-over.
    {"CoreOptionsDoNotExemptALaunchWithoutArguments", {}, false, L"--cm|--install", true, true, nullptr,
     nullptr},
    {"CoreStringsDoNotMakeALaunchWithoutArgumentsAHandOver", {}, false, L"quillmor://from-the-core", true,
     true, nullptr, nullptr},
    {"LinkIsHandedOverWhateverTheCoreAnswers", {L"quillmor://connect/9"}, false, L"--cm|core", true, false,
     "engine 1 link quillmor://connect/9", nullptr},
};

class SecondLaunchEndToEndTest : public testing::TestWithParam<SecondLaunchCase> {};

TEST_P(SecondLaunchEndToEndTest, WhileTheMainWindowRuns) {
  const SecondLaunchCase& test_case = GetParam();
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, "frame now\n"));
  const std::wstring name = UniqueApplicationName();
  ProcessOptions first_options = LaunchOptions(app);
  NameTheApp(first_options, name);
  SetEnvironment(first_options, kCoreArgsVariable, kRunningCoreStrings);
  ChildProcess first(first_options);
  ASSERT_TRUE(first.Started());
  HWND running = WaitForAppWindow(first);
  ASSERT_NE(running, nullptr);
  ASSERT_TRUE(app.report.WaitFor("engine 1 script-done", kLaunchTimeout));
  ASSERT_FALSE(DescribeWindow(running).visible);
  ASSERT_EQ(DescribeWindow(running).title, name) << "the core's strings chose no mode";
  ASSERT_EQ(app.report.EntrypointArguments(1), (std::vector<std::string>{"--cm", "from the running core"}));

  UiReport second_report(app.elsewhere.PathOf(L"second-ui-report.txt"));
  ProcessOptions second_options = LaunchOptions(app, test_case.arguments);
  NameTheApp(second_options, name);
  SetEnvironment(second_options, second_report.Environment().first, second_report.Path());
  if (test_case.installation_disabled) {
    SetEnvironment(second_options, kCoreDisableInstallationVariable, L"1");
  }
  if (test_case.core_strings != nullptr) {
    SetEnvironment(second_options, kCoreArgsVariable, test_case.core_strings);
  }
  const Clock::time_point second_start = Clock::now();
  ChildProcess second(second_options);
  ASSERT_TRUE(second.Started());

  if (test_case.handed_over) {
    ProcessResult result = second.Wait(kHandOverBound);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1u);
    // A running window whose launch still held the launch lock would make every hand-over
    // wait out the lock's bound first.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - second_start);
    EXPECT_LT(took.count(), kHandOverBound.count()) << "milliseconds for the hand-over";
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(second_report.NewestEngine(), 0) << "the second launch started no UI";
  } else {
    HWND beside = WaitForAppWindow(second);
    ASSERT_NE(beside, nullptr);
    ASSERT_TRUE(second_report.WaitFor("engine 1 script-done", kLaunchTimeout));
    EXPECT_EQ(DescribeWindow(beside).title, name + test_case.second_title_suffix);
    ProcessResult result = CloseAndWait(second, beside);
    EXPECT_EQ(result.exit_code, 0u);
  }
  if (test_case.running_report_line != nullptr) {
    EXPECT_TRUE(app.report.WaitFor(test_case.running_report_line, kLaunchTimeout));
    EXPECT_TRUE(second_report.Has("link-dispatch delivered"));
  } else {
    EXPECT_FALSE(second_report.Has("link-dispatch delivered"));
  }
  // Brought forward without waiting for the running window's thread: it shows soon after.
  if (test_case.running_shown) {
    EXPECT_TRUE(WaitUntil([&] { return DescribeWindow(running).visible; }, kLaunchTimeout));
  } else {
    EXPECT_FALSE(DescribeWindow(running).visible);
  }
  EXPECT_EQ(AppWindowsOf(first).size(), 1u);

  ProcessResult result = CloseAndWait(first, running);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Launches, SecondLaunchEndToEndTest, testing::ValuesIn(kSecondLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimultaneousLaunchEndToEndTest, TwoLaunchesAtOnceOpenOneMainWindow) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  const std::wstring name = UniqueApplicationName();
  std::vector<std::unique_ptr<ChildProcess>> launches;
  for (int i = 0; i < 2; ++i) {
    ProcessOptions options = LaunchOptions(app);
    NameTheApp(options, name);
    SetEnvironment(options, L"STANDIN_UI_REPORT",
                   app.elsewhere.PathOf(L"ui-report-" + std::to_wstring(i) + L".txt"));
    launches.push_back(std::make_unique<ChildProcess>(options));
    ASSERT_TRUE(launches.back()->Started());
  }

  // One of them gives way; the other keeps its window.
  ASSERT_TRUE(WaitUntil([&] { return !launches[0]->IsRunning() || !launches[1]->IsRunning(); },
                        kLaunchTimeout));
  const size_t ended = launches[0]->IsRunning() ? 1 : 0;
  ChildProcess& yielded = *launches[ended];
  ChildProcess& kept = *launches[1 - ended];
  ProcessResult yielded_result = yielded.Wait();
  EXPECT_EQ(yielded_result.exit_code, 1u);
  HWND window = WaitForAppWindow(kept);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindTopLevelWindows(kAppWindowClass, name.c_str()).size(), 1u);

  ProcessResult kept_result = CloseAndWait(kept, window);
  EXPECT_EQ(kept_result.exit_code, 0u);
}

}  // namespace
