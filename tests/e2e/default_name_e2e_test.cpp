// The main window's title when the core names no application, or names it empty. These
// titles are the same for every launch, so these cases run one at a time.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/e2e/installed_app.h"
#include "tests/support/standin_core.h"

namespace {

struct DefaultNameCase {
  const char* name;
  std::function<bool(const InstalledApp&, ProcessOptions&)> prepare;
  const wchar_t* title;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DefaultNameCase& test_case, std::ostream* out) { *out << test_case.name; }

const DefaultNameCase kDefaultNameCases[] = {
    {"CoreWithoutNameExport",
     [](const InstalledApp& app, ProcessOptions&) {
       return app.bundle.ReplaceCore(kCoreWithoutOptionalExports);
     },
     L"TessmarnRemote"},
    {"NameWithNonZeroResultIsIgnored",
     [](const InstalledApp&, ProcessOptions& options) {
       SetEnvironment(options, kCoreAppNameVariable, L"Ignored");
       SetEnvironment(options, kCoreAppNameResultVariable, L"1");
       return true;
     },
     L"TessmarnRemote"},
    {"EmptyName",
     [](const InstalledApp&, ProcessOptions& options) {
       NameTheApp(options, L"");
       return true;
     },
     L""},
};

class DefaultNameEndToEndTest : public testing::TestWithParam<DefaultNameCase> {};

TEST_P(DefaultNameEndToEndTest, MainWindowTitle) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ProcessOptions options = LaunchOptions(app);
  ASSERT_TRUE(GetParam().prepare(app, options));
  ChildProcess launch(options);
  ASSERT_TRUE(launch.Started());
  HWND window = WaitForAppWindow(launch);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.report.WaitFor("engine 1 script-done", kLaunchTimeout));

  EXPECT_EQ(DescribeWindow(window).title, GetParam().title);
  EXPECT_TRUE(DescribeWindow(window).visible);

  ProcessResult result = CloseAndWait(launch, window);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, DefaultNameEndToEndTest, testing::ValuesIn(kDefaultNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
