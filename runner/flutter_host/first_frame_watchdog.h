// The first-frame watchdog: until the engine reports its first rendered frame, the host
// window's timer pushes the Flutter view, first by forced redraws, then by nudging the
// view's window, and gives up after a fixed number of ticks.
#ifndef FLUTTER_HOST_FIRST_FRAME_WATCHDOG_H_
#define FLUTTER_HOST_FIRST_FRAME_WATCHDOG_H_

#include <windows.h>

#include <cstdint>

inline constexpr UINT_PTR kFirstFrameTimerId = 64277;
inline constexpr UINT kFirstFrameTimerPeriodMs = 200;
// Ticks 1 to this force a redraw; later ones nudge the view window.
inline constexpr uint32_t kLastRedrawTick = 2;
// The tick after this one gives up.
inline constexpr uint32_t kLastNudgeTick = 25;
inline constexpr char kFirstFrameGiveUpLine[] =
    "quillmor: Flutter window did not render its first frame, giving up.\n";

// What the host window does on one watchdog tick.
enum class WatchdogStep {
  kForceRedraw,    // timer keeps running
  kNudge,          // timer keeps running
  kNudgeAndStop,   // the frame came: one last nudge, then kill the timer
  kGiveUp,         // write the give-up line, then kill the timer
};

// Decides one tick from the first-frame flag; counts ticks_without_frame up unless the
// frame has come.
WatchdogStep AdvanceFirstFrameWatchdog(bool first_frame_rendered, uint32_t& ticks_without_frame);

// Pushes view_window to produce a frame: shows it without activation if it is hidden and
// collapses its width for a moment, leaving position and size as they were. Null does
// nothing.
void NudgeViewWindow(HWND view_window);

#endif  // FLUTTER_HOST_FIRST_FRAME_WATCHDOG_H_
