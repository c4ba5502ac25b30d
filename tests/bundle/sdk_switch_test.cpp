// The product built through the SDK switch (QUILLMOR_FLUTTER_SDK_DIR pointed at this
// build's stand-in SDK folder, as it would point at a Flutter app's generated folder):
// its bundle takes Flutter's pieces from that folder, starts on Windows, and runs.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/bundle/bundle_imports.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/standin_core.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace {

using testing::IsEmpty;
using testing::IsSupersetOf;

std::wstring SwitchBuildFolder() { return WindowsPathFromLinux(QUILLMOR_SWITCH_BUILD_DIR); }
std::wstring SwitchBundleFolder() { return SwitchBuildFolder() + L"\\bundle"; }
std::wstring SdkFolder() { return WindowsPathFromLinux(QUILLMOR_SDK_DIR); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(SdkSwitchTest, TheBundleTakesTheEngineAndItsIcuDataFromTheSdkFolder) {
  // The switch build has no stand-in engine of its own.
  EXPECT_FALSE(Exists(SwitchBuildFolder() + L"\\standins\\flutter_windows"));
  struct Case {
    const wchar_t* in_bundle;
    const wchar_t* in_sdk;
  } cases[] = {
      {L"flutter_windows.dll", L"flutter_windows.dll"},
      {L"data\\icudtl.dat", L"icudtl.dat"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> shipped = ReadFileBytes(SwitchBundleFolder() + L"\\" + c.in_bundle);
    std::optional<std::string> from_sdk = ReadFileBytes(SdkFolder() + L"\\" + c.in_sdk);
    ASSERT_TRUE(shipped && from_sdk) << WideToUtf8Text(c.in_bundle);
    EXPECT_FALSE(shipped->empty()) << WideToUtf8Text(c.in_bundle);
    EXPECT_TRUE(*shipped == *from_sdk) << WideToUtf8Text(c.in_bundle);
  }
}

TEST(SdkSwitchTest, EveryImportOfTheSwitchBuildResolves) {
  std::vector<std::string> unreadable;
  std::map<std::string, PeTables> bundle = ReadFolderTables(SwitchBundleFolder(), &unreadable);
  EXPECT_THAT(unreadable, IsEmpty());
  ASSERT_EQ(bundle.count("quillmor.exe"), 1u);
  EXPECT_EQ(bundle.size(), 14u);
  EXPECT_THAT(UnresolvedImports(bundle), IsEmpty());
  // Built as an app builds it, the executable binds the UI's libraries on first use as well.
  EXPECT_EQ(LoadTimeLibrariesOf(bundle["quillmor.exe"]), kExecutableLoadTimeLibraries);
}

TEST(SdkSwitchTest, ALaunchRendersAnswersTheHostChannelOpensASecondaryWindowAndExitsWith0) {
  TempBundle install(SwitchBundleFolder());
  TempFolder elsewhere;
  ASSERT_TRUE(install.Ok() && elsewhere.Ok());
  ASSERT_TRUE(install.WriteFile(L"data\\app.so",
                                "frame now\n"
                                "call window_manager ensureInitialized\n"
                                "call com.tessmarn.quillmor/host bumpMouse [0, 0]\n"
                                "window\n"
                                "close\n"));
  UiReport report(elsewhere);
  ProcessOptions options;
  options.program = install.PathOf(L"quillmor.exe");
  options.working_directory = elsewhere.Path();
  // A name of its own, so that no other case's main window takes the launch over.
  options.set_environment = {report.Environment(),
                             {kCoreAppNameVariable, L"Quillmor switch build " + std::to_wstring(GetCurrentProcessId())}};
  options.remove_environment.push_back(L"STANDIN_DPI");

  ProcessResult result = RunProcess(options);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u) << result.standard_error;
  EXPECT_THAT(report.EngineLines(1), IsSupersetOf({"first-frame", "reply com.tessmarn.quillmor/host bumpMouse success true",
                                                   "window-created 1", "shutdown"}));
  EXPECT_THAT(report.EngineLines(2), IsSupersetOf({"plugin velmora_plugin VelmoraPlugin",
                                                   "plugin darnstep_plugin DarnstepPluginCApi", "first-frame"}));
}

}  // namespace
