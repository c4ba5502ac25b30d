/*
 * Checks the host window's first-frame timer by counting what its ticks cause: redraw and nudge
 * lines from the scripted engine, and the give-up line in the debugger output. Most tests open the
 * window, put its timer off for an hour and issue the ticks by hand, so the counts do not depend
 * on the clock. Without a frame, ticks 1 and 2 redraw, 3 to 25 nudge and 26 gives up; the other
 * expectations follow from that course. TimerWatch covers the stretches where the window itself
 * may set the timer.
 */
#include "flutter_host/first_frame_watchdog.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flutter_host/debug_output_recorder.h"
#include "tests/flutter_host/flutter_window_fixture.h"
#include "tests/support/import_patch.h"
#include "tests/support/set_window_pos_recorder.h"

namespace {

constexpr char kGiveUpLine[] = "quillmor: Flutter window did not render its first frame, giving up.\n";

// The watchdog timers that the host window set while a test watched.
struct TimerCall {
  HWND hwnd;
  UINT_PTR id;
  UINT period_ms;
  TIMERPROC procedure;
};
std::vector<TimerCall> timer_calls;
decltype(&SetTimer) original_set_timer = nullptr;

UINT_PTR WINAPI RecordingSetTimer(HWND hwnd, UINT_PTR id, UINT period_ms, TIMERPROC procedure) {
  timer_calls.push_back({hwnd, id, period_ms, procedure});
  return original_set_timer(hwnd, id, period_ms, procedure);
}


// Records the host window's SetTimer calls while it lives (the test's own go through the
// same import, so a test watches only around what the window does).
class TimerWatch {
 public:
  TimerWatch() {
    // The patch member is already in place when this body runs, and the recording function needs
    // the original before the first SetTimer call.
    original_set_timer = reinterpret_cast<decltype(&SetTimer)>(patch.Original());
    timer_calls.clear();
  }
  bool Ok() const { return patch.Ok(); }

 private:
  ImportPatch patch{"user32.dll", "SetTimer", reinterpret_cast<void*>(&RecordingSetTimer)};
};

void ExpectWatchdogTimerSet(HWND hwnd) {
  ASSERT_EQ(timer_calls.size(), 1u);
  EXPECT_EQ(timer_calls[0].hwnd, hwnd);
  EXPECT_EQ(timer_calls[0].id, UINT_PTR{64277});
  EXPECT_EQ(timer_calls[0].period_ms, 200u);
  // Without a procedure the ticks reach the window as WM_TIMER messages.
  EXPECT_EQ(timer_calls[0].procedure, nullptr);
}

class WatchdogTest : public FlutterWindowTest {
 protected:
  // Opens the window and takes the ticks over from the clock.
  void OpenHeld(const std::string& script) {
    ASSERT_TRUE(OpenWindow(script));
    HoldTimer();
  }
  void OpenHeldWatchingTimers(const std::string& script) {
    TimerWatch watch;
    ASSERT_TRUE(watch.Ok());
    ASSERT_TRUE(OpenWindow(script));
    // Must come before HoldTimer, whose own SetTimer call would be recorded as a second one.
    ExpectWatchdogTimerSet(Window());
    HoldTimer();
  }

  int Redraws() const { return CountLines("redraw"); }
  int Nudges() const { return CountLines("nudge"); }
  int GiveUps() const {
    int count = 0;
    // The whole text must match, line end included, so other debugger output does not count.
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
  // The tick that nudges after the frame also ends the timer, so none is left to take.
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
  // The counts are totals since opening: 25 ticks make 2 redraws and 25 - 2 = 23 nudges, and tick
  // 26 adds only the give-up line.
  const Stage stages[] = {
      {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 2, 1, 0}, {25, 2, 23, 0}, {26, 2, 23, 1},
  };
  int ticks = 0;
  for (const Stage& stage : stages) {
    SCOPED_TRACE("after tick " + std::to_string(stage.ticks_so_far));
    // Runs only the difference to the stage before, such as 25 - 3 = 22 ticks for the fourth.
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

TEST_F(WatchdogTest, OpenSetsTheWatchdogTimerOnTheWindowEvery200Ms) {
  OpenHeldWatchingTimers("frame never\n");
}

// The clock's own ticks, in their order; how soon they come is the timer's period, which
// OpenSetsTheWatchdogTimerOnTheWindowEvery200Ms checks.
TEST_F(WatchdogTest, RunsOnTheClockAndFallsSilentOnceTheFrameCame) {
  // Without HoldTimer, the real timer has to deliver the ticks while messages are pumped.
  ASSERT_TRUE(OpenWindow("frame redraws 2\n"));

  ASSERT_TRUE(PumpUntilLine("nudge"));

  std::vector<std::string> watchdog_lines;
  for (const std::string& line : EngineLines()) {
    if (line == "redraw" || line == "first-frame" || line == "nudge") watchdog_lines.push_back(line);
  }
  EXPECT_THAT(watchdog_lines, testing::ElementsAre("redraw", "redraw", "first-frame", "nudge"));
  EXPECT_FALSE(TakeTimer()) << "the nudge after the frame stops the clock: no tick follows";
}

TEST_F(WatchdogTest, FrameDuringTheNudgesGetsOneMoreNudgeAndStops) {
  OpenHeld("frame nudge\n");
  // Ticks 1 and 2 redraw, and tick 3 nudges, which brings the frame; the tick after it adds the
  // second and last nudge.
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

  {
    TimerWatch watch;
    ASSERT_TRUE(watch.Ok());
    ShowWindow(Window(), SW_SHOWNA);
    ExpectWatchdogTimerSet(Window());
  }
  HoldTimer();
  // The first four ticks gave 2 redraws and 2 nudges. A restarted count redraws twice more, giving
  // 4 and 2; a continued one would nudge instead, giving 2 and 4.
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
  // TakeTimer also removes the re-armed timer, so the 26 ticks below are the only ones.
  EXPECT_TRUE(TakeTimer()) << "showing re-arms the timer";
  Ticks(26);

  EXPECT_EQ(Redraws(), 4);
  EXPECT_EQ(Nudges(), 46);
  EXPECT_EQ(GiveUps(), 2);
}

// Only a WM_SHOWWINDOW whose wParam is exactly 1 shows the window.
class NotShowingTest : public WatchdogTest, public testing::WithParamInterface<WPARAM> {};

TEST_P(NotShowingTest, ChangesNothing) {
  OpenHeld("frame never\n");
  Tick();

  // Starts after OpenHeld, during which timers are set, so the list must stay empty for the rest
  // of the test.
  TimerWatch watch;
  ASSERT_TRUE(watch.Ok());
  SendMessageW(Window(), WM_SHOWWINDOW, GetParam(), 0);
  EXPECT_TRUE(timer_calls.empty());
  Ticks(2);

  // Three ticks in all, counted without a restart; a restart would give 3 redraws and no nudge.
  EXPECT_EQ(Redraws(), 2);
  EXPECT_EQ(Nudges(), 1);
  // Ticks 4 to 26, the last of which gives up.
  Ticks(23);
  SendMessageW(Window(), WM_SHOWWINDOW, GetParam(), 0);
  EXPECT_TRUE(timer_calls.empty());
  EXPECT_FALSE(TakeTimer()) << "after giving up";
}

INSTANTIATE_TEST_SUITE_P(Wparams, NotShowingTest, testing::Values(WPARAM{0}, WPARAM{2}),
                         [](const auto& info) { return info.param == 0 ? "Hiding" : "OtherThanOne"; });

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
  // Uses up the two redraws, so that the next tick is the first nudge.
  Ticks(2);
  // IsWindowVisible would also depend on the parent windows, so the view's own style bit is read.
  ASSERT_FALSE(GetWindowLongPtrW(View(), GWL_STYLE) & WS_VISIBLE);
  // Created after the test's own SetWindowPos call, so that only the nudge's calls are recorded.
  SetWindowPosRecorder set_window_pos;
  ASSERT_TRUE(set_window_pos.Ok());

  Tick();

  EXPECT_TRUE(GetWindowLongPtrW(View(), GWL_STYLE) & WS_VISIBLE);
  RECT after{};
  GetWindowRect(View(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(Nudges(), 1);
  EXPECT_EQ(GetActiveWindow(), active_before);
  // The width goes to 0 and back; what the flags keep (stacking, owner, frame recalculation)
  // shows nothing here, where the view has neither siblings nor an owner.
  constexpr UINT kNudgeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
  static_assert(kNudgeFlags == 0x0226);
  ASSERT_EQ(set_window_pos.Calls().size(), 2u);
  for (const SetWindowPosCall& call : set_window_pos.Calls()) {
    EXPECT_EQ(call.hwnd, View());
    EXPECT_EQ(call.insert_after, nullptr);
    EXPECT_EQ(call.flags, kNudgeFlags);
  }
  EXPECT_EQ(set_window_pos.Calls()[0].rect.right, 0) << "width 0";
  EXPECT_EQ(set_window_pos.Calls()[0].rect.bottom, 300);
  EXPECT_EQ(set_window_pos.Calls()[1].rect.right, 500);
  EXPECT_EQ(set_window_pos.Calls()[1].rect.bottom, 300);
}

}  // namespace
