// A FlutterWindow over the scripted UI: a temporary data folder with the test's script,
// the UI's report, and the watchdog's timer under the test's control.
#ifndef TESTS_FLUTTER_HOST_FLUTTER_WINDOW_FIXTURE_H_
#define TESTS_FLUTTER_HOST_FLUTTER_WINDOW_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flutter_host/first_frame_watchdog.h"
#include "flutter_host/flutter_window.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

// A title that no other case uses, from the running test's name.
std::wstring UniqueWindowTitle();

class FlutterWindowTest : public testing::Test {
 protected:
  // Writes script as the UI and opens the window, hidden; the result of Open.
  bool OpenWindow(const std::string& script);

  HWND Window() const { return window->Handle(); }
  // The hosted view: the top-level window's child.
  HWND View() const { return GetWindow(Window(), GW_CHILD); }

  // The main engine's report lines, without their prefix.
  std::vector<std::string> EngineLines() const { return report.EngineLines(1); }
  int CountLines(const std::string& line) const;
  bool PumpUntilLine(const std::string& line);

  // One watchdog tick, as the timer would deliver it.
  LRESULT Tick() { return SendMessageW(Window(), WM_TIMER, kFirstFrameTimerId, 0); }
  void Ticks(int count);
  // Leaves the watchdog timer set but slows it to an hour, so that only the test ticks.
  void HoldTimer();
  // Whether the watchdog timer is set; stops it.
  bool TakeTimer();

  TempFolder folder;
  UiReport report{folder};
  ScopedUiReport report_scope{report};
  std::unique_ptr<FlutterWindow> window;
};

#endif  // TESTS_FLUTTER_HOST_FLUTTER_WINDOW_FIXTURE_H_
