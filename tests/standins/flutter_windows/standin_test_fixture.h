// A fixture for in-process tests of the stand-in embedding: a temporary data folder with
// a given script, the UI's report, and engines and views that go with the case.
#ifndef TESTS_STANDINS_FLUTTER_WINDOWS_STANDIN_TEST_FIXTURE_H_
#define TESTS_STANDINS_FLUTTER_WINDOWS_STANDIN_TEST_FIXTURE_H_

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <flutter_windows.h>
#include <gtest/gtest.h>

#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

struct ControllerDeleter {
  void operator()(FlutterDesktopViewControllerState* controller) const {
    FlutterDesktopViewControllerDestroy(controller);
  }
};
using Controller = std::unique_ptr<FlutterDesktopViewControllerState, ControllerDeleter>;

class StandinEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `script` as the data folder's app.so (and the rest of the folder).
  void WriteScript(const std::string& script);

  // An engine for the data folder, with absolute paths; null if creation failed.
  FlutterDesktopEngineRef CreateEngine(const std::vector<std::string>& arguments = {});

  // A view controller of 320 x 240 for a fresh engine running `script`.
  Controller CreateController(const std::string& script, const std::vector<std::string>& arguments = {});

  // A hidden top-level window titled for this case that offers its messages to
  // `controller` first; the view becomes its child. Destroyed with the case.
  HWND CreateHostWindow(FlutterDesktopViewControllerRef controller);

  // The case's own window title.
  static std::wstring CaseTitle();

  TempFolder folder;
  UiReport report{folder};
  ScopedUiReport report_scope{report};
  std::vector<HWND> host_windows;
};

#endif  // TESTS_STANDINS_FLUTTER_WINDOWS_STANDIN_TEST_FIXTURE_H_
