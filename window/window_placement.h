// Window geometry in 96-DPI units and its placement in a monitor's work area.
#ifndef WINDOW_WINDOW_PLACEMENT_H_
#define WINDOW_WINDOW_PLACEMENT_H_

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
// information.
void MonitorWorkArea(WindowOrigin& origin, WindowExtent& size);

// Moves the origin right or down into that work area and shrinks the size so the window
// does not overhang its right or bottom edge. The origin never moves left or up.
void FitToWorkArea(WindowOrigin& origin, WindowExtent& size);

#endif  // WINDOW_WINDOW_PLACEMENT_H_
