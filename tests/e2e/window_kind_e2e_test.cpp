// The window a launch opens, as a user and the UI see it: its title for each kind of
// launch, its taskbar button, where it stands and how large it is, whether it shows, and
// the entrypoint arguments the UI receives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/installed_app.h"
#include "tests/support/standin_core.h"

namespace {

enum class Name { kUnique, kEmpty };

struct WindowKindCase {
  const char* name;
  std::vector<std::wstring> arguments;
  const wchar_t* core_strings;  // the core's answer, separated by "|"
  bool installation_disabled;
  Name application_name;
  const wchar_t* title_suffix;  // after the application name
  bool taskbar_button;
  std::vector<std::string> entrypoint_arguments;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const WindowKindCase& test_case, std::ostream* out) { *out << test_case.name; }

const wchar_t kConnectionManager[] = L" - Connection Manager";
const wchar_t kInstall[] = L" - Install";

const WindowKindCase kWindowKindCases[] = {
    {"NoArguments", {}, L"", false, Name::kUnique, L"", true, {}},
    {"CmFirst", {L"--cm"}, L"", false, Name::kUnique, kConnectionManager, false, {"--cm"}},
    {"CmWithMoreCharacters", {L"--cm-peer", L"7"}, L"", false, Name::kUnique, kConnectionManager,
     false, {"--cm-peer", "7"}},
    {"CmLaterSelectsNoMode", {L"x", L"--cm"}, L"", false, Name::kUnique, L"", true, {"x", "--cm"}},
    {"InstallFirst", {L"--install"}, L"", false, Name::kUnique, kInstall, true, {"--install"}},
    {"InstallWithMoreCharacters", {L"--install-silent"}, L"", false, Name::kUnique, kInstall, true,
     {"--install-silent"}},
    {"InstallDisabledNextArgumentDecides", {L"--install", L"--cm"}, L"", true, Name::kUnique,
     kConnectionManager, false, {"--cm"}},
    {"InstallDisabledAlone", {L"--install"}, L"", true, Name::kUnique, L"", true, {}},
    {"InstallDisabledRemovesOnlyExactInstall", {L"--install", L"x", L"--install", L"--Install"}, L"",
     true, Name::kUnique, L"", true, {"x", "--Install"}},
    {"CommandLineThenCoreStrings", {L"A", L"B  "}, L"C|D", false, Name::kUnique, L"", true,
     {"A", "B", "C", "D"}},
    {"CoreOnlyCmSelectsNoMode", {}, L"--cm", false, Name::kUnique, L"", true, {"--cm"}},
    {"TextOutsideAscii", {L"\u00E9\u65E5 link"}, L"\u00FC", false, Name::kUnique, L"", true,
     {"\xC3\xA9\xE6\x97\xA5 link", "\xC3\xBC"}},
    {"EmptyNameConnectionManager", {L"--cm"}, L"", false, Name::kEmpty, kConnectionManager, false,
     {"--cm"}},
    {"EmptyNameInstall", {L"--install"}, L"", false, Name::kEmpty, kInstall, true, {"--install"}},
};

class WindowKindEndToEndTest : public testing::TestWithParam<WindowKindCase> {};

TEST_P(WindowKindEndToEndTest, TitleTaskbarButtonAndEntrypointArguments) {
  const WindowKindCase& test_case = GetParam();
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  const std::wstring name =
      test_case.application_name == Name::kUnique ? UniqueApplicationName() : L"";
  ProcessOptions options = LaunchOptions(app, test_case.arguments);
  NameTheApp(options, name);
  SetEnvironment(options, kCoreArgsVariable, test_case.core_strings);
  if (test_case.installation_disabled) {
    SetEnvironment(options, kCoreDisableInstallationVariable, L"1");
  }

  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());
  HWND window = WaitForAppWindow(launch);
  ASSERT_NE(window, nullptr) << "no window opened";
  ASSERT_TRUE(app.report.WaitFor("engine 1 script-done", kLaunchTimeout));

  WindowFacts facts = DescribeWindow(window);
  EXPECT_EQ(facts.title, name + test_case.title_suffix);
  EXPECT_TRUE(facts.visible) << "the default UI shows its window";
  EXPECT_EQ(AppWindowsOf(launch).size(), 1u);
  // Windows gives every unowned window that is no tool window a taskbar button, unless the
  // shell's taskbar list is told to delete it; Wine has no taskbar to ask, but the taskbar
  // list object lives in explorerframe.dll, which nothing else of a launch loads.
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), 0);
  EXPECT_EQ(HasLoadedLibrary(launch, L"explorerframe.dll"), !test_case.taskbar_button);
  EXPECT_EQ(app.report.EntrypointArguments(1), test_case.entrypoint_arguments);

  ProcessResult result = CloseAndWait(launch, window);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.standard_output, "");
}

INSTANTIATE_TEST_SUITE_P(Launches, WindowKindEndToEndTest, testing::ValuesIn(kWindowKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlacementCase {
  const char* name;
  const wchar_t* dpi;  // STANDIN_DPI; empty: the display's own 96
  RECT outer;          // relative to the primary work area's top-left corner
};

void PrintTo(const PlacementCase& test_case, std::ostream* out) { *out << test_case.name; }

const PlacementCase kPlacementCases[] = {
    {"At96Dpi", L"", {10, 10, 10 + 800, 10 + 600}},
    // 10 * 1.25 = 12.5 is truncated.
    {"At120Dpi", L"120", {12, 12, 12 + 1000, 12 + 750}},
    {"At144Dpi", L"144", {15, 15, 15 + 1200, 15 + 900}},
};

class PlacementEndToEndTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementEndToEndTest, MainWindowStandsNearTheWorkAreaCornerScaledByDpi) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT work = monitor.rcWork;
  // The expectations hold where 1200 x 900 fits the work area unshrunk, as on the test bed.
  ASSERT_EQ(work.left, 0);
  ASSERT_EQ(work.top, 0);
  ASSERT_GE(work.right, 1280);
  ASSERT_GE(work.bottom, 984);

  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  if (*GetParam().dpi != L'\0') SetEnvironment(options, L"STANDIN_DPI", GetParam().dpi);
  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());
  HWND window = WaitForAppWindow(launch);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.report.WaitFor("engine 1 script-done", kLaunchTimeout));

  RECT outer = DescribeWindow(window).outer;
  const RECT& expected = GetParam().outer;
  EXPECT_EQ(outer.left, work.left + expected.left);
  EXPECT_EQ(outer.top, work.top + expected.top);
  EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
  EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);

  EXPECT_EQ(CloseAndWait(launch, window).exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Dpis, PlacementEndToEndTest, testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowVisibilityEndToEndTest, UiThatDoesNotShowTheWindowLeavesItHidden) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, "frame now\n"));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());
  HWND window = WaitForAppWindow(launch);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.report.WaitFor("engine 1 first-frame", kLaunchTimeout));
  ASSERT_TRUE(app.report.WaitFor("engine 1 script-done", kLaunchTimeout));
  // The watchdog's one nudge after the frame is the last thing the host does on its own;
  // once the window's thread answers, the tick of that nudge is over.
  ASSERT_TRUE(app.report.WaitFor("engine 1 nudge", kLaunchTimeout));
  DWORD_PTR answer = 0;
  ASSERT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);

  EXPECT_FALSE(DescribeWindow(window).visible);

  EXPECT_EQ(CloseAndWait(launch, window).exit_code, 0u);
}

}  // namespace
