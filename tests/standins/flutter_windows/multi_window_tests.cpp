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

constexpr char kChildOption[] = "--secondary-window-child";
constexpr wchar_t kProgramCopy[] = L"standin_embedding_tests.exe";
constexpr wchar_t kSecondaryWindowClass[] = L"StandinMultiWindow";

std::vector<flutter::FlutterViewController*> created_controllers;

void OnWindowCreated(void* controller) {
  auto* view_controller = static_cast<flutter::FlutterViewController*>(controller);
  created_controllers.push_back(view_controller);
  VelmoraPluginCApiRegisterWithRegistrar(view_controller->engine()->GetRegistrarForPlugin("VelmoraPlugin"));
}

// In the copy: a main engine whose script opens two secondary windows; they must close
// with the main engine. Exit code 0 when all went as expected.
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
  if (!PumpMessagesUntil([&] { return report.Has("engine 1 script-done"); }, 10s)) {
    return 4;
  }
  // One snapshot of the windows: a walk with FindWindowExW from window to window goes astray
  // when other processes' windows of the class come, go or change their z order meanwhile.
  std::vector<HWND> windows = FindTopLevelWindows(kSecondaryWindowClass, nullptr, GetCurrentProcessId());
  if (windows.size() != 2 || created_controllers.size() != 2) {
    std::fprintf(stderr, "%zu secondary windows, %zu window-created callbacks\n", windows.size(),
                 created_controllers.size());
    return 5;
  }
  DesktopMultiWindowSetWindowCreatedCallback(nullptr);
  return 0;
}

TEST(StandinMultiWindowTest, CreateWindowOpensSecondaryWindowsWithTheirOwnEngines) {
  TempFolder folder;
  ASSERT_TRUE(folder.Ok());
  wchar_t program[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  ASSERT_TRUE(folder.CopyFileIn(program, kProgramCopy));
  ASSERT_TRUE(WriteUiData(folder, L"data",
                          "frame never\n"
                          "window \"{\\\"peer\\\": 7}\"\n"
                          "window\n"
                          "call desktop_multi_window closeAll\n"));
  UiReport report(folder);
  ProcessOptions options;
  options.program = folder.PathOf(kProgramCopy);
  options.arguments = {Utf8ToWide(kChildOption)};
  options.set_environment = {report.Environment()};
  options.remove_environment = {};
  ProcessResult result = RunProcess(options);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0u) << result.standard_error;

  EXPECT_THAT(report.EngineLines(1),
              ::testing::IsSupersetOf({"plugin desktop_multi_window_plugin DesktopMultiWindowPlugin",
                                       "window-created 1", "reply desktop_multi_window createWindow success 1",
                                       "window-created 2", "reply desktop_multi_window createWindow success 2",
                                       "reply desktop_multi_window closeAll notimplemented"}));
  EXPECT_THAT(report.EntrypointArguments(2), ::testing::ElementsAre("multi_window", "1", "{\"peer\": 7}"));
  EXPECT_THAT(report.EntrypointArguments(3), ::testing::ElementsAre("multi_window", "2", ""));
  for (int secondary : {2, 3}) {
    SCOPED_TRACE(secondary);
    // Secondary engines run no script but render, take their plugins, and end with the
    // main engine.
    EXPECT_THAT(report.EngineLines(secondary),
                ::testing::IsSupersetOf({"first-frame", "registrar VelmoraPlugin", "plugin velmora_plugin VelmoraPlugin",
                                         "shutdown"}));
    EXPECT_THAT(report.EngineLines(secondary), ::testing::Not(::testing::Contains("script-done")));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == kChildOption) {
    return RunSecondaryWindowChild();
  }
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
