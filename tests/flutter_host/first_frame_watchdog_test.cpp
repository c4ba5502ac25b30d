#include "flutter_host/first_frame_watchdog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/flutter_host/debug_output_recorder.h"
#include "tests/flutter_host/flutter_window_fixture.h"

namespace {

constexpr char kGiveUpLine[] = "quillmor: Flutter window did not render its first frame, giving up.\n";

class WatchdogTest : public FlutterWindowTest {
 protected:
  // Opens the window and takes the ticks over from the clock.
  void OpenHeld(const std::string& script) {
    ASSERT_TRUE(OpenWindow(script));
    HoldTimer();
  }

  int Redraws() const { return CountLines("redraw"); }
  int Nudges() const { return CountLines("nudge"); }
  int GiveUps() const {
    int count = 0;
    for (const std::string& text : debug_output.Texts()) count += text == kGiveUpLine ? 1 : 0;
    return count;
  }

  DebugOutputRecorder debug_output;
};

TEST_F(WatchdogTest, FrameBeforeTheFirstTickGetsOneNudgeAndStops) {
  OpenHeld("frame now\n");
  ASSERT_TRUE(PumpUntilLine("first-frame"));

  EXPECT_EQ(Tick(), 0);

  EXPECT_EQ(Redraws(), 0);
  EXPECT_EQ(Nudges(), 1);
  EXPECT_FALSE(TakeTimer());
}

TEST_F(WatchdogTest, WithoutAFrameRedrawsTwiceNudgesUntilTickTwentyFiveAndGivesUpOnce) {
  OpenHeld("frame never\n");

  struct Stage {
    int ticks_so_far;
    int redraws;
    int nudges;
    int give_ups;
  };
  const Stage stages[] = {
      {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 2, 1, 0}, {25, 2, 23, 0}, {26, 2, 23, 1},
  };
  int ticks = 0;
  for (const Stage& stage : stages) {
    SCOPED_TRACE("after tick " + std::to_string(stage.ticks_so_far));
    Ticks(stage.ticks_so_far - ticks);
    ticks = stage.ticks_so_far;
    EXPECT_EQ(Redraws(), stage.redraws);
    EXPECT_EQ(Nudges(), stage.nudges);
    EXPECT_EQ(GiveUps(), stage.give_ups);
  }
  EXPECT_FALSE(TakeTimer());
  EXPECT_EQ(CountLines("first-frame"), 0);
  EXPECT_FALSE(IsWindowVisible(Window())) << "giving up neither shows nor closes the window";
  EXPECT_TRUE(IsWindow(Window()));
}

TEST_F(WatchdogTest, RunsOnTheClockAndFallsSilentOnceTheFrameCame) {
  ASSERT_TRUE(OpenWindow("frame redraws 2\n"));

  ASSERT_TRUE(PumpUntilLine("nudge"));
  size_t lines_at_the_nudge = EngineLines().size();
  PumpMessagesFor(std::chrono::milliseconds(700));

  EXPECT_EQ(EngineLines().size(), lines_at_the_nudge);
  EXPECT_EQ(Redraws(), 2);
  EXPECT_EQ(CountLines("first-frame"), 1);
  EXPECT_EQ(Nudges(), 1);
  EXPECT_FALSE(TakeTimer());
}

TEST_F(WatchdogTest, FrameDuringTheNudgesGetsOneMoreNudgeAndStops) {
  OpenHeld("frame nudge\n");
  Ticks(3);
  ASSERT_TRUE(PumpUntilLine("first-frame"));

  Tick();

  EXPECT_EQ(Redraws(), 2);
  EXPECT_EQ(Nudges(), 2);
  EXPECT_FALSE(TakeTimer());
}

TEST_F(WatchdogTest, ShowingTheWindowBeforeAFrameStartsTheCountAgain) {
  OpenHeld("frame never\n");
  Ticks(4);

  ShowWindow(Window(), SW_SHOWNA);
  HoldTimer();
  Ticks(2);
  EXPECT_EQ(Redraws(), 4);
  EXPECT_EQ(Nudges(), 2);

  Tick();
  EXPECT_EQ(Nudges(), 3);
  EXPECT_TRUE(TakeTimer());
}

TEST_F(WatchdogTest, ShowingTheWindowAfterGivingUpRunsAnotherFullCourse) {
  OpenHeld("frame never\n");
  Ticks(26);
  ASSERT_EQ(GiveUps(), 1);

  ShowWindow(Window(), SW_SHOWNA);
  EXPECT_TRUE(TakeTimer()) << "showing re-arms the timer";
  Ticks(26);

  EXPECT_EQ(Redraws(), 4);
  EXPECT_EQ(Nudges(), 46);
  EXPECT_EQ(GiveUps(), 2);
}

TEST_F(WatchdogTest, HidingTheWindowChangesNothing) {
  OpenHeld("frame never\n");
  Tick();

  SendMessageW(Window(), WM_SHOWWINDOW, FALSE, 0);
  Ticks(2);

  EXPECT_EQ(Redraws(), 2);
  EXPECT_EQ(Nudges(), 1);
  Ticks(23);
  SendMessageW(Window(), WM_SHOWWINDOW, FALSE, 0);
  EXPECT_FALSE(TakeTimer()) << "after giving up";
}

TEST_F(WatchdogTest, ShowingTheWindowAfterTheFrameArmsNothing) {
  OpenHeld("frame now\n");
  ASSERT_TRUE(PumpUntilLine("first-frame"));
  Tick();

  ShowWindow(Window(), SW_SHOWNA);

  EXPECT_FALSE(TakeTimer());
  EXPECT_EQ(Nudges(), 1);
}

TEST_F(WatchdogTest, NudgeShowsAHiddenViewWithoutMovingOrResizingIt) {
  OpenHeld("frame never\n");
  SetWindowPos(View(), nullptr, 3, 4, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(View(), SW_HIDE);
  RECT before{};
  GetWindowRect(View(), &before);
  HWND active_before = GetActiveWindow();
  Ticks(2);
  ASSERT_FALSE(GetWindowLongPtrW(View(), GWL_STYLE) & WS_VISIBLE);

  Tick();

  EXPECT_TRUE(GetWindowLongPtrW(View(), GWL_STYLE) & WS_VISIBLE);
  RECT after{};
  GetWindowRect(View(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(Nudges(), 1);
  EXPECT_EQ(GetActiveWindow(), active_before);
}

}  // namespace
