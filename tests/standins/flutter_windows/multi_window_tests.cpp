// The multi-window plugin finds the UI in the data folder beside the executable, so its
// case runs in a copy of this program placed beside a data folder of its own.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <flutter/dart_project.h>
#include <flutter/flutter_view_controller.h>
#include <darnstep/darnstep_plugin_c_api.h>
#include <desktop_multi_window/desktop_multi_window_plugin.h>
#include <flutter_windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <velmora/velmora_plugin_c_api.h>

#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/top_level_windows.h"

using namespace std::chrono_literals;

namespace {

// Tells main to act as the child process instead of running the tests.
constexpr char kChildOption[] = "--secondary-window-child";
constexpr wchar_t kProgramCopy[] = L"standin_embedding_tests.exe";
constexpr wchar_t kSecondaryWindowClass[] = L"StandinMultiWindow";

// Global because the window-created callback receives the controller and no user data. The
// pointers are not owned here.
std::vector<flutter::FlutterViewController*> created_controllers;

// Plugins registered on the main engine don't carry over, so each secondary engine gets its own
// registration here.
void OnWindowCreated(void* controller) {
  auto* view_controller = static_cast<flutter::FlutterViewController*>(controller);
  created_controllers.push_back(view_controller);
  VelmoraPluginCApiRegisterWithRegistrar(view_controller->engine()->GetRegistrarForPlugin("VelmoraPlugin"));
}

// The main window's UI opens two secondary windows, calls on their channels and talks to
// window 1's UI; window 1's UI renders and talks back, window 2's closes its own window.
constexpr char kScript[] =
    "frame never\n"
    "window \"{\\\"peer\\\": 7}\"\n"
    "call mixin.one/flutter_multi_window getAllSubWindowIds\n"
    "window\n"
    "call mixin.one/flutter_multi_window show {\"windowId\": 1}\n"
    "call mixin.one/flutter_multi_window setTitle {\"windowId\": 1, \"title\": \"Peer 7\"}\n"
    "call mixin.one/flutter_multi_window_channel hello {\"targetWindowId\": 1, \"arguments\": [1, 2]}\n"
    "call mixin.one/flutter_multi_window_channel hello {\"targetWindowId\": 9}\n"
    "call mixin.one/flutter_multi_window closeAll\n"
    "multi_window\n"
    "frame now\n"
    "call mixin.one/flutter_multi_window_channel back {\"targetWindowId\": 0, \"arguments\": \"from a secondary\"}\n"
    "multi_window 2\n"
    "frame never\n"
    "call mixin.one/flutter_multi_window close {\"windowId\": 2}\n";

// In the copy: the main window's engine runs kScript; once the UIs are done and window 2
// has closed, prints each secondary window that is left ("<title> shown" or "<title>
// hidden") and how many window-created callbacks came. Secondary windows must close with
// the main engine. Exit code 0 when all went as expected.
int RunSecondaryWindowChild() {
  wchar_t report_path[MAX_PATH] = L"";
  if (GetEnvironmentVariableW(kUiReportVariable, report_path, MAX_PATH) == 0) {
    return 2;
  }
  UiReport report(report_path);
  flutter::FlutterViewController controller(320, 240, flutter::DartProject(L"data"));
  if (controller.view() == nullptr) {
    return 3;
  }
  DesktopMultiWindowPluginRegisterWithRegistrar(controller.engine()->GetRegistrarForPlugin("DesktopMultiWindowPlugin"));
  DesktopMultiWindowSetWindowCreatedCallback(OnWindowCreated);
  if (!PumpMessagesUntil(
          [&] {
            return report.Has("engine 1 script-done") && report.Has("engine 2 script-done") &&
                   report.Has("engine 3 shutdown");
          },
          10s)) {
    return 4;
  }
  // One snapshot of the windows: a walk with FindWindowExW from window to window goes astray
  // when other processes' windows of the class come, go or change their z order meanwhile.
  for (HWND window : FindTopLevelWindows(kSecondaryWindowClass, nullptr, GetCurrentProcessId())) {
    WindowFacts facts = DescribeWindow(window);
    std::printf("%s %s\n", WideToUtf8Text(facts.title).c_str(), facts.visible ? "shown" : "hidden");
  }
  std::printf("%zu created\n", created_controllers.size());
  DesktopMultiWindowSetWindowCreatedCallback(nullptr);
  return 0;
}

TEST(StandinMultiWindowTest, SecondaryWindowsRunTheirOwnScriptsInTheirOwnEnginesAndTalkToEachOther) {
  TempFolder folder;
  ASSERT_TRUE(folder.Ok());
  wchar_t program[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  ASSERT_TRUE(folder.CopyFileIn(program, kProgramCopy));
  ASSERT_TRUE(WriteUiData(folder, L"data", kScript));
  UiReport report(folder);
  ProcessOptions options;
  options.program = folder.PathOf(kProgramCopy);
  options.arguments = {Utf8ToWide(kChildOption)};
  options.set_environment = {report.Environment()};
  options.remove_environment = {};
  ProcessResult result = RunProcess(options);
  ASSERT_TRUE(result.started);
  ASSERT_EQ(result.exit_code, 0u) << result.standard_error;
  EXPECT_THAT(SplitLines(result.standard_output), ::testing::ElementsAre("Peer 7 shown", "2 created"))
      << "window 2 closed itself; window 1 was shown and titled";

  EXPECT_THAT(report.EngineLines(1),
              ::testing::IsSupersetOf({
                  "plugin desktop_multi_window_plugin DesktopMultiWindowPlugin",
                  "window-created 1",
                  "reply mixin.one/flutter_multi_window createWindow success 1",
                  "reply mixin.one/flutter_multi_window getAllSubWindowIds success [1]",
                  "window-created 2",
                  "reply mixin.one/flutter_multi_window createWindow success 2",
                  "reply mixin.one/flutter_multi_window show success null",
                  "host-call mixin.one/flutter_multi_window_channel back {\"arguments\": \"from a secondary\", "
                  "\"fromWindowId\": 1}",
                  // The UI of window 1 answers nothing.
                  "reply mixin.one/flutter_multi_window_channel hello notimplemented",
                  "reply mixin.one/flutter_multi_window_channel hello error \"-1\" \"target window not found\" null",
                  "reply mixin.one/flutter_multi_window closeAll notimplemented",
              }));
  EXPECT_THAT(report.EntrypointArguments(2), ::testing::ElementsAre("multi_window", "1", "{\"peer\": 7}"));
  EXPECT_THAT(report.EntrypointArguments(3), ::testing::ElementsAre("multi_window", "2", ""));
  // Each secondary engine has the package's own registration first, then the host's.
  for (int secondary : {2, 3}) {
    SCOPED_TRACE(secondary);
    EXPECT_THAT(report.EngineLines(secondary),
                ::testing::IsSupersetOf({"registrar DesktopMultiWindowPlugin", "registrar VelmoraPlugin",
                                         "plugin velmora_plugin VelmoraPlugin", "script-done", "shutdown"}));
  }
  EXPECT_THAT(report.EngineLines(2),
              ::testing::IsSupersetOf({"first-frame",
                                       "host-call mixin.one/flutter_multi_window_channel hello {\"arguments\": [1, 2], "
                                       "\"fromWindowId\": 0}",
                                       "reply mixin.one/flutter_multi_window_channel back notimplemented"}));
  EXPECT_THAT(report.EngineLines(3), ::testing::Contains("reply mixin.one/flutter_multi_window close success null"));
  EXPECT_THAT(report.EngineLines(3), ::testing::Not(::testing::Contains("first-frame")));
}

}  // namespace

// The option is checked before the test framework starts. Otherwise the child would run the tests
// itself and launch further children.
int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == kChildOption) {
    return RunSecondaryWindowChild();
  }
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
