/*
 * Decides what one timer tick does while the first frame is pending, and resizes the view's window
 * to provoke that frame; the tick count is kept by the caller.
 */
#include "flutter_host/first_frame_watchdog.h"

namespace {

constexpr UINT kNudgeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;

}  // namespace

WatchdogStep AdvanceFirstFrameWatchdog(bool first_frame_rendered, uint32_t& ticks_without_frame) {
  if (first_frame_rendered) return WatchdogStep::kNudgeAndStop;
  ++ticks_without_frame;
  // The count is already raised here: ticks 1 and 2 redraw, 3 to 25 nudge, and 26 gives up, about
  // 5.2 seconds at 200 ms a tick.
  if (ticks_without_frame > kLastNudgeTick) return WatchdogStep::kGiveUp;
  if (ticks_without_frame > kLastRedrawTick) return WatchdogStep::kNudge;
  return WatchdogStep::kForceRedraw;
}

void NudgeViewWindow(HWND view_window) {
  if (view_window == nullptr) return;
  if ((GetWindowLongPtrW(view_window, GWL_STYLE) & WS_VISIBLE) == 0) {
    ShowWindow(view_window, SW_SHOWNA);
  }
  RECT bounds{};
  GetWindowRect(view_window, &bounds);
  int width = bounds.right - bounds.left;
  int height = bounds.bottom - bounds.top;
  // Width 0 comes first, because setting the size the window already has would be no resize for
  // the view.
  SetWindowPos(view_window, nullptr, 0, 0, 0, height, kNudgeFlags);
  SetWindowPos(view_window, nullptr, 0, 0, width, height, kNudgeFlags);
}
