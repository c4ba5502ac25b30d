/*
 * Opens a host window on a scripted UI in the test's folder and puts the first-frame timer in the
 * test's hands: HoldTimer postpones the clock, Ticks steps in for it, and TakeTimer finds out
 * whether it was still armed.
 */
#include "tests/flutter_host/flutter_window_fixture.h"

#include <algorithm>
#include <chrono>

#include "launcher/app_bundle.h"
#include "tests/support/text_files.h"

std::wstring UniqueWindowTitle() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "no test";
  return L"flutter-host " + Utf8ToWide(name);
}

bool FlutterWindowTest::OpenWindow(const std::string& script) {
  if (!WriteUiData(folder, L"data", script)) return false;
  window = std::make_unique<FlutterWindow>(AppBundle(folder.PathOf(L"data")));
  return window->Open(UniqueWindowTitle(), WindowOrigin{10, 10}, WindowExtent{800, 600}, true);
}

int FlutterWindowTest::CountLines(const std::string& line) const {
  std::vector<std::string> lines = EngineLines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

bool FlutterWindowTest::PumpUntilLine(const std::string& line) {
  return PumpMessagesUntil([&] { return CountLines(line) > 0; }, std::chrono::seconds(10));
}

void FlutterWindowTest::Ticks(int count) {
  for (int i = 0; i < count; ++i) Tick();
}

void FlutterWindowTest::HoldTimer() {
  constexpr UINT kOneHour = 60 * 60 * 1000;
  // Setting a timer with the same window and id replaces the running one, so it stays armed but
  // does not fire during a test.
  SetTimer(Window(), kFirstFrameTimerId, kOneHour, nullptr);
}

bool FlutterWindowTest::TakeTimer() {
  // KillTimer fails when no such timer exists. A true answer also ends the timer, so asking again
  // gives false.
  return KillTimer(Window(), kFirstFrameTimerId) != FALSE;
}
