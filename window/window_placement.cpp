/*
 * Resolves the caller's rectangle to one monitor's work area, then either overwrites origin and
 * size with it or clamps them to it, in place. Both operations share WorkAreaFor for the lookup,
 * and the overloads without a query forward with GetMonitorInfoW. No state is kept between calls.
 */
#include "window/window_placement.h"

#include <algorithm>

namespace {

// Used when no monitor answers: a common screen less a taskbar's height.
constexpr RECT kDefaultWorkArea{0, 0, 1280, 984};

RECT WorkAreaFor(const WindowOrigin& origin, const WindowExtent& size, MonitorInfoQuery query) {
  RECT window_area{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y),
                   static_cast<LONG>(origin.x + size.width),
                   static_cast<LONG>(origin.y + size.height)};
  HMONITOR monitor = MonitorFromRect(&window_area, MONITOR_DEFAULTTONEAREST);
  if (monitor == nullptr) {
    monitor = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
  }
  // Stays in effect when there is no monitor or the query fails.
  RECT work_area = kDefaultWorkArea;
  if (monitor != nullptr) {
    MONITORINFO info{};
    // GetMonitorInfoW needs the structure size set beforehand and fails without it.
    info.cbSize = sizeof(info);
    if (query(monitor, &info)) {
      work_area = info.rcWork;
    }
  }
  return work_area;
}

}  // namespace

void MonitorWorkArea(WindowOrigin& origin, WindowExtent& size, MonitorInfoQuery query) {
  RECT work_area = WorkAreaFor(origin, size, query);
  origin.x = static_cast<uint32_t>(work_area.left);
  origin.y = static_cast<uint32_t>(work_area.top);
  size.width = static_cast<uint32_t>(work_area.right - work_area.left);
  size.height = static_cast<uint32_t>(work_area.bottom - work_area.top);
}

void FitToWorkArea(WindowOrigin& origin, WindowExtent& size, MonitorInfoQuery query) {
  RECT work_area = WorkAreaFor(origin, size, query);
  origin.x = std::max(origin.x, static_cast<uint32_t>(work_area.left));
  origin.y = std::max(origin.y, static_cast<uint32_t>(work_area.top));
  // Uses the origin already moved above: with a work area from 100 to 1280, x 40 and width 1200
  // become 100 and 1180; measured from the old x, the width would stay 1200 and overhang by 20.
  size.width = std::min(size.width, static_cast<uint32_t>(work_area.right) - origin.x);
  size.height = std::min(size.height, static_cast<uint32_t>(work_area.bottom) - origin.y);
}

void MonitorWorkArea(WindowOrigin& origin, WindowExtent& size) {
  MonitorWorkArea(origin, size, &GetMonitorInfoW);
}

void FitToWorkArea(WindowOrigin& origin, WindowExtent& size) {
  FitToWorkArea(origin, size, &GetMonitorInfoW);
}
