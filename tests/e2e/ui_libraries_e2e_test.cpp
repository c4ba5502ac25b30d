// Which libraries a launch loads on which path, as a user's install meets it. A launch that
// opens no window loads nothing of the UI, except that a link handed over loads the link
// plugin and the embedding that it is bound to; the window path loads all of it, registers
// every plugin, and loads the DWM library for its title bar. No path loads anything else. A UI library that is missing or incomplete ends the launches that
// need it with one line and exit code 1, and no other launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/installed_app.h"
#include "tests/support/main_window_plugins.h"
#include "tests/support/standin_core.h"
#include "tests/support/text_files.h"

namespace {

// The libraries of the UI, loaded on first use: COM, the embedding and the plugins in the
// order of their registration.
const std::vector<std::string> kUiLibraries = {
    "ole32.dll",
    "flutter_windows.dll",
    "desktop_drop_plugin.dll",
    "desktop_multi_window_plugin.dll",
    "file_selector_windows_plugin.dll",
    "corbelin_plugin.dll",
    "darnstep_plugin.dll",
    "screen_retriever_plugin.dll",
    "velmora_plugin.dll",
    "uni_links_desktop_plugin.dll",
    "url_launcher_windows_plugin.dll",
    "window_manager_plugin.dll",
    "window_size_plugin.dll",
};
// The DWM library, which the window loads for its title bar's theme (window/title_bar_theme.h).
constexpr char kDwmLibrary[] = "dwmapi.dll";

// What every launch has loaded under this Wine before it calls anything of the UI: the
// executable, the core, and what the executable's load-time imports (kernel32, user32,
// shell32, msvcrt) bring along. Another Wine may bring along others.
const std::vector<std::string> kEveryLaunchModules = {
    "quillmor.exe", "libquillmor.dll", "ntdll.dll",   "kernel32.dll", "kernelbase.dll",
    "msvcrt.dll",   "ucrtbase.dll",    "user32.dll",  "gdi32.dll",    "win32u.dll",
    "imm32.dll",    "version.dll",     "zlib1.dll",   "advapi32.dll", "sechost.dll",
    "shell32.dll",  "shcore.dll",      "shlwapi.dll",
};
// What user32 brings along under this Wine once a launch has a window of its own (or looks
// past the first window it finds): the display driver and theming. A hand-off to the one
// running main window needs neither.
const std::vector<std::string> kUser32WindowModules = {"winex11.drv", "uxtheme.dll"};
// What COM brings along.
const std::vector<std::string> kComModules = {"combase.dll", "rpcrt4.dll"};

constexpr wchar_t kLink[] = L"quillmor://connect/19";
constexpr char kLinkDelivered[] = "engine 1 link quillmor://connect/19";

// Fixture libraries (tests/e2e/ui_library_fixture.c) that take a UI library's place.
constexpr wchar_t kLibraryWithoutFunctions[] = L"ui_library_without_functions.dll";
constexpr wchar_t kLinkPluginWithoutRegistration[] = L"link_plugin_without_registration.dll";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> lists) {
  std::vector<std::string> joined;
  for (const std::vector<std::string>& list : lists) joined.insert(joined.end(), list.begin(), list.end());
  return joined;
}

// The modules that the stand-in core listed when the launch ended, beyond those that every
// launch has: in lower case, sorted.
std::vector<std::string> ModulesBeyondEveryLaunch(const std::vector<std::string>& modules) {
  std::vector<std::string> beyond;
  for (const std::string& module : modules) {
    const std::string name = Lower(module);
    if (std::find(kEveryLaunchModules.begin(), kEveryLaunchModules.end(), name) == kEveryLaunchModules.end()) {
      beyond.push_back(name);
    }
  }
  return Sorted(beyond);
}

// Takes a library of the install away while its files may be in use, as an update or a
// cleaner would: a loaded library can be renamed, not deleted.
bool MoveAway(const InstalledApp& app, const std::wstring& library) {
  return MoveFileExW(app.bundle.PathOf(library).c_str(), app.bundle.PathOf(library + L".moved").c_str(),
                     MOVEFILE_REPLACE_EXISTING) != 0;
}

bool MoveAwayEveryUiLibrary(const InstalledApp& app, ProcessOptions&) {
  for (const std::string& library : kUiLibraries) {
    if (library != "ole32.dll" && !MoveAway(app, Utf8ToWide(library))) return false;
  }
  return true;
}

bool Replace(const InstalledApp& app, const std::wstring& library, const wchar_t* fixture) {
  return MoveAway(app, library) && app.bundle.CopyFileIn(FixturePath(fixture), library);
}

// The install's main window, opened before the launch of a case and closed after it.
class RunningWindow {
 public:
  RunningWindow(const InstalledApp& app, const std::wstring& name) {
    ProcessOptions options = LaunchOptions(app);
    NameTheApp(options, name);
    process = std::make_unique<ChildProcess>(options);
    window = WaitForAppWindow(*process);
    if (window != nullptr && !app.report.WaitFor("engine 1 first-frame", kLaunchTimeout)) window = nullptr;
  }
  ~RunningWindow() {
    if (window != nullptr) {
      ProcessResult result = CloseAndWait(*process, window);
      EXPECT_EQ(result.exit_code, 0u) << "the running main window";
    }
  }

  bool Ok() const { return window != nullptr; }

 private:
  std::unique_ptr<ChildProcess> process;
  HWND window = nullptr;
};

// One launch of an install: whether a main window of the install runs beside it, what is
// changed in the install before it starts, and how it starts.
struct Launch {
  bool main_window_running = false;
  std::vector<std::wstring> arguments;
  bool core_takes_it = false;
  // Changes the install, once the running window is up, and the launch's options; false if
  // that failed.
  std::function<bool(const InstalledApp&, ProcessOptions&)> change;
};

struct Outcome {
  ProcessResult result;
  std::vector<std::string> modules;  // listed by the stand-in core as the launch ended
  bool link_delivered = false;       // the running main window's UI got the link
};

// Runs the launch in a fresh install under an application name of its own.
Outcome RunLaunch(const Launch& launch) {
  Outcome outcome;
  InstalledApp app;
  EXPECT_TRUE(app.Ok());
  EXPECT_TRUE(ReplaceUiScript(app.bundle, "listen uni_links/events\nframe here\n"));
  const std::wstring name = UniqueApplicationName();
  std::unique_ptr<RunningWindow> running;
  if (launch.main_window_running) {
    running = std::make_unique<RunningWindow>(app, name);
    EXPECT_TRUE(running->Ok());
  }
  ProcessOptions options = LaunchOptions(app, launch.arguments);
  NameTheApp(options, name);
  // The running window's UI alone writes the install's report.
  SetEnvironment(options, kUiReportVariable, app.elsewhere.PathOf(L"launch-report.txt"));
  SetEnvironment(options, kCoreModulesVariable, app.elsewhere.PathOf(L"modules.txt"));
  if (launch.core_takes_it) SetEnvironment(options, kCoreAnswerVariable, L"null");
  if (launch.change) {
    EXPECT_TRUE(launch.change(app, options));
  }
  outcome.result = RunProcess(options);
  outcome.modules = ReadFileLines(app.elsewhere.PathOf(L"modules.txt"));
  // The link reaches the running UI before the launch ends.
  outcome.link_delivered = app.report.Has(kLinkDelivered);
  return outcome;
}

struct PathCase {
  const char* name;
  Launch launch;
  DWORD expected_exit_code;
  std::vector<std::string> expected_modules;  // beyond kEveryLaunchModules
};

const PathCase kWindowlessPaths[] = {
    {"CoreTakesTheLaunch", {false, {}, true, nullptr}, 0, {}},
    {"NoArgumentsHandOff", {true, {}, false, nullptr}, 1, {}},
    {"LinkHandOff", {true, {kLink}, false, nullptr}, 1, {"flutter_windows.dll", "uni_links_desktop_plugin.dll"}},
};

class WindowlessPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(WindowlessPathTest, LoadsNothingButWhatItCalls) {
  const PathCase& test_case = GetParam();

  Outcome outcome = RunLaunch(test_case.launch);

  ASSERT_TRUE(outcome.result.started);
  EXPECT_FALSE(outcome.result.timed_out);
  EXPECT_EQ(outcome.result.exit_code, test_case.expected_exit_code);
  EXPECT_EQ(outcome.result.standard_output, "");
  ASSERT_FALSE(outcome.modules.empty()) << "the stand-in core listed no modules";
  EXPECT_EQ(ModulesBeyondEveryLaunch(outcome.modules), Sorted(test_case.expected_modules));
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowlessPathTest, testing::ValuesIn(kWindowlessPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPathTest, LoadsEveryUiLibraryAndTheDwmLibraryAndRegistersThePluginsInTheirOrder) {
  InstalledApp app;
  ASSERT_TRUE(app.Ok());
  ASSERT_TRUE(ReplaceUiScript(app.bundle, "frame now\ncall window_manager ensureInitialized\nclose\n"));
  ProcessOptions options = LaunchOptions(app);
  NameTheApp(options, UniqueApplicationName());
  SetEnvironment(options, kCoreModulesVariable, app.elsewhere.PathOf(L"modules.txt"));

  ProcessResult result = RunProcess(options);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(ModulesBeyondEveryLaunch(ReadFileLines(app.elsewhere.PathOf(L"modules.txt"))),
            Sorted(Joined({kUiLibraries, kComModules, kUser32WindowModules, {kDwmLibrary}})));
  EXPECT_EQ(LinesStartingWith(app.report, 1, "plugin "), PluginLines(kMainWindowPlugins));
}

struct MissingCase {
  const char* name;
  Launch launch;
  std::string expected_output;
  DWORD expected_exit_code;
  bool link_delivered;
};

std::wstring CurrentPath() {
  wchar_t path[32767] = {};
  GetEnvironmentVariableW(L"PATH", path, 32767);
  return path;
}

const MissingCase kMissingCases[] = {
    {"WindowWithoutTheEmbedding",
     {false, {}, false, [](const InstalledApp& app, ProcessOptions&) { return MoveAway(app, L"flutter_windows.dll"); }},
     "Failed to load flutter_windows.dll.\r\n", 1, false},
    {"WindowWithoutAPlugin",
     {false, {}, false, [](const InstalledApp& app, ProcessOptions&) { return MoveAway(app, L"window_size_plugin.dll"); }},
     "Failed to load window_size_plugin.dll.\r\n", 1, false},
    {"WindowWithAnEmbeddingWithoutFunctions",
     {false, {}, false,
      [](const InstalledApp& app, ProcessOptions&) { return Replace(app, L"flutter_windows.dll", kLibraryWithoutFunctions); }},
     "Failed to get FlutterDesktopEngineCreate.\r\n", 1, false},
    {"WindowWithAPluginWithoutItsRegistration",
     {false, {}, false,
      [](const InstalledApp& app, ProcessOptions&) { return Replace(app, L"window_size_plugin.dll", kLibraryWithoutFunctions); }},
     "Failed to get WindowSizePluginRegisterWithRegistrar.\r\n", 1, false},
    // The link plugin's first function is there, its second is not.
    {"WindowWithALinkPluginWithoutItsRegistration",
     {false, {}, false,
      [](const InstalledApp& app, ProcessOptions&) {
        return Replace(app, L"uni_links_desktop_plugin.dll", kLinkPluginWithoutRegistration);
      }},
     "Failed to get UniLinksDesktopPluginRegisterWithRegistrar.\r\n", 1, false},
    {"WindowWithTheEmbeddingOnlyInTheWorkingDirectoryAndOnPath",
     {false, {}, false,
      [](const InstalledApp& app, ProcessOptions& options) {
        // The launch's working directory is app.elsewhere.
        SetEnvironment(options, L"PATH", app.elsewhere.Path() + L";" + CurrentPath());
        return app.elsewhere.CopyFileIn(app.bundle.PathOf(L"flutter_windows.dll"), L"flutter_windows.dll") &&
               MoveAway(app, L"flutter_windows.dll");
      }},
     "Failed to load flutter_windows.dll.\r\n", 1, false},
    {"CoreTakesTheLaunchWithoutTheUi", {false, {}, true, MoveAwayEveryUiLibrary}, "", 0, false},
    {"NoArgumentsHandOffWithoutTheUi", {true, {}, false, MoveAwayEveryUiLibrary}, "", 1, false},
    {"LinkHandOffWithoutAnotherPlugin",
     {true, {kLink}, false, [](const InstalledApp& app, ProcessOptions&) { return MoveAway(app, L"window_size_plugin.dll"); }}, "",
     1, true},
    {"LinkHandOffWithoutTheLinkPlugin",
     {true, {kLink}, false, [](const InstalledApp& app, ProcessOptions&) { return MoveAway(app, L"uni_links_desktop_plugin.dll"); }},
     "Failed to load uni_links_desktop_plugin.dll.\r\n", 1, false},
};

class MissingLibraryTest : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingLibraryTest, EndsOnlyTheLaunchesThatNeedIt) {
  const MissingCase& test_case = GetParam();

  Outcome outcome = RunLaunch(test_case.launch);

  ASSERT_TRUE(outcome.result.started);
  EXPECT_FALSE(outcome.result.timed_out);
  EXPECT_EQ(outcome.result.standard_output, test_case.expected_output);
  EXPECT_EQ(outcome.result.exit_code, test_case.expected_exit_code);
  EXPECT_EQ(outcome.link_delivered, test_case.link_delivered);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingLibraryTest, testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
