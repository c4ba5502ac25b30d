// A Flutter app built around the checkout's runner/ as an app's team builds it (the AppBuild
// case composes, builds and installs it): its bundle is laid out as Flutter lays one out, starts
// on Windows, and runs: first frame, the eleven plugins in their order and then the app's own, a
// link handed over by a second launch, exit code 0 once the window is closed.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/bundle/bundle_imports.h"
#include "tests/support/main_window_plugins.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/standin_core.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/top_level_windows.h"
#include "tests/support/wait_until.h"

namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr std::chrono::milliseconds kLaunchTimeout{20000};

std::wstring AppBundleFolder() { return WindowsPathFromLinux(QUILLMOR_APP_BUNDLE_DIR); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The eleven, then the plugin package of the app's own (app_only/), which its name would sort
// first among them.
std::vector<Plugin> AppPlugins() {
  std::vector<Plugin> plugins = kMainWindowPlugins;
  plugins.push_back({"AppOnlyPlugin", "app_only_plugin"});
  return plugins;
}

TEST(AppBuildTest, TheInstalledBundleIsLaidOutAsFlutterLaysItOutAndStartsOnWindows) {
  const wchar_t* const files[] = {
      L"quillmor.exe", L"flutter_windows.dll", L"data\\icudtl.dat", L"data\\app.so",
      L"data\\flutter_assets\\AssetManifest.json", L"data\\flutter_assets\\assets\\icon.ico"};
  for (const wchar_t* file : files) EXPECT_TRUE(Exists(AppBundleFolder() + L"\\" + file)) << WideToUtf8Text(file);
  for (const Plugin& plugin : AppPlugins()) {
    const std::string library = plugin.library + ".dll";
    EXPECT_TRUE(Exists(AppBundleFolder() + L"\\" + Utf8ToWide(library))) << library;
  }

  std::vector<std::string> unreadable;
  std::map<std::string, PeTables> bundle = ReadFolderTables(AppBundleFolder(), &unreadable);
  EXPECT_THAT(unreadable, IsEmpty());
  ASSERT_EQ(bundle.count("quillmor.exe"), 1u);
  EXPECT_THAT(UnresolvedImports(bundle), IsEmpty());
  // The runner's own CMake binds the UI's libraries on first use, in the app's build too.
  EXPECT_EQ(LoadTimeLibrariesOf(bundle["quillmor.exe"]), kExecutableLoadTimeLibraries);
}

TEST(AppBuildTest, ALaunchRendersRegistersEveryPluginOfTheAppTakesALinkAndExitsWith0) {
  // The core library is no part of an app's build; an install has it beside the executable.
  TempBundle install(AppBundleFolder());
  TempFolder elsewhere;
  ASSERT_TRUE(install.Ok() && elsewhere.Ok());
  ASSERT_TRUE(install.CopyFileIn(BuiltBundleFolder() + L"\\libquillmor.dll", L"libquillmor.dll"));
  ASSERT_TRUE(ReplaceUiScript(install, "listen uni_links/events\nframe here\n"));
  UiReport report(elsewhere);
  const std::wstring name = L"Quillmor app build " + std::to_wstring(GetCurrentProcessId());
  ProcessOptions options;
  options.program = install.Executable();
  options.working_directory = elsewhere.Path();
  options.set_environment = {report.Environment(), {kCoreAppNameVariable, name}};
  options.remove_environment.push_back(L"STANDIN_DPI");

  ChildProcess first(options);
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(report.WaitFor("engine 1 first-frame", kLaunchTimeout));
  EXPECT_THAT(LinesStartingWith(report, 1, "plugin "), ElementsAreArray(PluginLines(AppPlugins())));

  ProcessOptions link_options = options;
  link_options.arguments = {L"quillmor://app-build/7"};
  ProcessResult handed_over = RunProcess(link_options, kLaunchTimeout);
  EXPECT_EQ(handed_over.exit_code, 1u);
  EXPECT_TRUE(report.WaitFor("engine 1 link quillmor://app-build/7", kLaunchTimeout));

  std::vector<HWND> windows;
  ASSERT_TRUE(WaitUntil(
      [&] { return !(windows = FindTopLevelWindows(L"FLUTTER_RUNNER_WIN32_WINDOW", name.c_str(), first.ProcessId())).empty(); },
      kLaunchTimeout));
  EXPECT_EQ(windows.size(), 1u);
  PostMessageW(windows.front(), WM_CLOSE, 0, 0);
  ProcessResult result = first.Wait(kLaunchTimeout);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u) << result.standard_error;
}

}  // namespace
