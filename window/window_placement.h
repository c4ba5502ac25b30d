// Window geometry in 96-DPI units and its placement in a monitor's work area.
#ifndef WINDOW_WINDOW_PLACEMENT_H_
#define WINDOW_WINDOW_PLACEMENT_H_

#include <windows.h>

#include <cstdint>

struct WindowOrigin {
  uint32_t x = 0;
  uint32_t y = 0;
};

struct WindowExtent {
  uint32_t width = 0;
  uint32_t height = 0;
};

// Replaces origin and size by the work area of the monitor nearest to the rectangle they
// describe (the primary monitor if none), or by (0, 0) 1280 x 984 without monitor
// information. The work area is taken in the system's physical pixels, unconverted.
void MonitorWorkArea(WindowOrigin& origin, WindowExtent& size);

// Moves the origin right or down into that work area and shrinks the size so the window
// does not overhang its right or bottom edge. The origin never moves left or up.
// Comparisons are made on unsigned values, the work-area edges included.
void FitToWorkArea(WindowOrigin& origin, WindowExtent& size);

// How the two operations above read a monitor's work area: GetMonitorInfoW.
using MonitorInfoQuery = BOOL(WINAPI*)(HMONITOR monitor, LPMONITORINFO info);

// The same operations with the monitor information read through query.
void MonitorWorkArea(WindowOrigin& origin, WindowExtent& size, MonitorInfoQuery query);
void FitToWorkArea(WindowOrigin& origin, WindowExtent& size, MonitorInfoQuery query);

#endif  // WINDOW_WINDOW_PLACEMENT_H_
