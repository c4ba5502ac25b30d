// Window geometry in 96-DPI units, its scaling to a monitor's DPI, and its placement in a
// monitor's work area.
#ifndef WINDOW_WINDOW_PLACEMENT_H_
#define WINDOW_WINDOW_PLACEMENT_H_

#include <windows.h>

#include <cstdint>
#include <functional>

struct WindowOrigin {
  uint32_t x = 0;
  uint32_t y = 0;
};

struct WindowExtent {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The DPI in which window geometry is given.
constexpr UINT kBaselineDpi = 96;

// value, read as a signed 32-bit number as the system reads coordinates, multiplied by
// dpi / 96 and truncated toward zero (clamped to the int range). At 96 DPI the value itself.
// Open scales its geometry with this, and the fit below measures with it.
int ScaleToDpi(uint32_t value, UINT dpi);

// The DPI by which Open scales a window at origin (96-DPI units): the embedding's DPI of the
// monitor nearest to that point. Any thread.
UINT MonitorDpiAt(const WindowOrigin& origin);

// Reads a monitor's information as GetMonitorInfoW does.
using MonitorInfoFunction = std::function<BOOL(HMONITOR monitor, MONITORINFO* info)>;
// The DPI by which Open scales a window at an origin, as MonitorDpiAt gives it.
using MonitorDpiFunction = std::function<UINT(const WindowOrigin& origin)>;

// Replaces origin and size by the work area of the monitor nearest to the rectangle they
// describe (the primary monitor if none), or by (0, 0) 1280 x 984 without monitor
// information. The work area is taken in the system's physical pixels, unconverted.
void MonitorWorkArea(WindowOrigin& origin, WindowExtent& size,
                     const MonitorInfoFunction& monitor_info = GetMonitorInfoW);

// Fits the window into the work area of the monitor nearest to the rectangle that origin and
// size describe, as the window will be once Open has scaled it by dpi: moves the origin right
// or down into the work area, then shrinks the size so that the scaled window does not
// overhang its right or bottom edge. The origin never moves left or up, and nothing changes
// where the scaled window fits already; at 96 DPI the values are compared as they are.
// Comparisons are made on unsigned values, the work-area edges included. A dpi of 0 (a
// window without size) changes nothing.
void FitToWorkArea(WindowOrigin& origin, WindowExtent& size, UINT dpi,
                   const MonitorInfoFunction& monitor_info = GetMonitorInfoW);

// Where a window stands and how large it is, in 96-DPI units.
struct WindowPlacement {
  WindowOrigin origin;
  WindowExtent size;
};

// The launch's one window: 10 from the top-left corner of the primary monitor's work area,
// 800 x 600, in 96-DPI units, fitted for the DPI that Open will take at that origin.
WindowPlacement InitialWindowPlacement(const MonitorInfoFunction& monitor_info = GetMonitorInfoW,
                                       const MonitorDpiFunction& monitor_dpi = MonitorDpiAt);

#endif  // WINDOW_WINDOW_PLACEMENT_H_
