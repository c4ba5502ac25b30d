#include "window/window_placement.h"

#include <flutter_windows.h>

#include <algorithm>
#include <climits>

namespace {

// Used when no monitor answers: a common screen less a taskbar's height.
constexpr RECT kDefaultWorkArea{0, 0, 1280, 984};

// The launch's window, in 96-DPI units: its offset from the work area's corner, its size.
constexpr uint32_t kInitialOffset = 10;
constexpr uint32_t kInitialWidth = 800;
constexpr uint32_t kInitialHeight = 600;

RECT WorkAreaFor(const WindowOrigin& origin, const WindowExtent& size,
                 const MonitorInfoFunction& monitor_info) {
  RECT window_area{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y),
                   static_cast<LONG>(origin.x + size.width),
                   static_cast<LONG>(origin.y + size.height)};
  HMONITOR monitor = MonitorFromRect(&window_area, MONITOR_DEFAULTTONEAREST);
  if (monitor == nullptr) {
    monitor = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
  }
  RECT work_area = kDefaultWorkArea;
  if (monitor != nullptr) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor_info(monitor, &info)) {
      work_area = info.rcWork;
    }
  }
  return work_area;
}

uint32_t Scaled(uint32_t value, UINT dpi) {
  return static_cast<uint32_t>(ScaleToDpi(value, dpi));
}

// The smallest value whose scaled form reaches target (both read as signed, as Open reads
// them); target itself at 96 DPI.
uint32_t SmallestReaching(uint32_t target, UINT dpi) {
  if (dpi == kBaselineDpi) return target;
  const int64_t wanted = static_cast<int32_t>(target);
  // The exact quotient, rounded up, then corrected for the truncation in ScaleToDpi.
  int64_t value = wanted >= 0 ? (wanted * kBaselineDpi + dpi - 1) / dpi
                              : -((-wanted * kBaselineDpi) / dpi);
  value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
  while (value > INT32_MIN && ScaleToDpi(static_cast<uint32_t>(value - 1), dpi) >= wanted) --value;
  while (value < INT32_MAX && ScaleToDpi(static_cast<uint32_t>(value), dpi) < wanted) ++value;
  return static_cast<uint32_t>(value);
}

// The largest value whose scaled form stays within limit; limit itself at 96 DPI.
uint32_t LargestWithin(uint32_t limit, UINT dpi) {
  if (dpi == kBaselineDpi) return limit;
  const int64_t bound = std::min<int64_t>(limit, INT32_MAX);
  int64_t value = std::min<int64_t>((bound + 1) * kBaselineDpi / dpi, INT32_MAX);
  while (value > 0 && ScaleToDpi(static_cast<uint32_t>(value), dpi) > bound) --value;
  while (value < INT32_MAX && ScaleToDpi(static_cast<uint32_t>(value + 1), dpi) <= bound) ++value;
  return static_cast<uint32_t>(value);
}

}  // namespace

int ScaleToDpi(uint32_t value, UINT dpi) {
  const double scale = dpi / static_cast<double>(kBaselineDpi);
  // The clamp keeps absurd inputs defined instead of overflowing the conversion.
  const double scaled = static_cast<int32_t>(value) * scale;
  return static_cast<int>(std::clamp(scaled, static_cast<double>(INT_MIN),
                                     static_cast<double>(INT_MAX)));
}

UINT MonitorDpiAt(const WindowOrigin& origin) {
  POINT point{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  return FlutterDesktopGetDpiForMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

void MonitorWorkArea(WindowOrigin& origin, WindowExtent& size,
                     const MonitorInfoFunction& monitor_info) {
  RECT work_area = WorkAreaFor(origin, size, monitor_info);
  origin.x = static_cast<uint32_t>(work_area.left);
  origin.y = static_cast<uint32_t>(work_area.top);
  size.width = static_cast<uint32_t>(work_area.right - work_area.left);
  size.height = static_cast<uint32_t>(work_area.bottom - work_area.top);
}

void FitToWorkArea(WindowOrigin& origin, WindowExtent& size, UINT dpi,
                   const MonitorInfoFunction& monitor_info) {
  if (dpi == 0) return;
  RECT work_area = WorkAreaFor(origin, size, monitor_info);
  const uint32_t left = static_cast<uint32_t>(work_area.left);
  const uint32_t top = static_cast<uint32_t>(work_area.top);
  if (Scaled(origin.x, dpi) < left) origin.x = SmallestReaching(left, dpi);
  if (Scaled(origin.y, dpi) < top) origin.y = SmallestReaching(top, dpi);
  const uint32_t room_right = static_cast<uint32_t>(work_area.right) - Scaled(origin.x, dpi);
  const uint32_t room_below = static_cast<uint32_t>(work_area.bottom) - Scaled(origin.y, dpi);
  if (Scaled(size.width, dpi) > room_right) size.width = LargestWithin(room_right, dpi);
  if (Scaled(size.height, dpi) > room_below) size.height = LargestWithin(room_below, dpi);
}

WindowPlacement InitialWindowPlacement(const MonitorInfoFunction& monitor_info,
                                       const MonitorDpiFunction& monitor_dpi) {
  WindowPlacement placement;
  MonitorWorkArea(placement.origin, placement.size, monitor_info);
  placement.origin = {placement.origin.x + kInitialOffset, placement.origin.y + kInitialOffset};
  placement.size = {kInitialWidth, kInitialHeight};
  // The DPI of the unfitted origin, which Open takes: the fit keeps it on the same monitor.
  FitToWorkArea(placement.origin, placement.size, monitor_dpi(placement.origin), monitor_info);
  return placement;
}
