/*
 * Checks how a window's origin and size are fitted to a monitor's work area, mostly with a made-up
 * monitor and DPI. Each table row goes through AnswerWorkArea into the function under test, which
 * changes origin and size in place or returns a new placement. Fitted values are unscaled, so
 * ScaledWindow scales them before they are held against the work area. The last tests cover the
 * fallback when monitor information fails, and the real display.
 */
#include "window/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Monitor information that answers with work_area.
MonitorInfoFunction AnswerWorkArea(const RECT& work_area) {
  // Captures the rectangle by value, so the function may outlive the argument. Only rcWork is
  // filled in; the monitor handle is ignored.
  return [work_area](HMONITOR, MONITORINFO* info) {
    info->rcWork = work_area;
    return TRUE;
  };
}

// Monitor information that always fails.
BOOL FailMonitorInfo(HMONITOR, MONITORINFO*) {
  // Leaves info untouched, so the caller has to bring its own default.
  return FALSE;
}

struct Placement {
  WindowOrigin origin;
  WindowExtent size;
};

void ExpectPlacement(const Placement& expected, const WindowOrigin& origin,
                     const WindowExtent& size) {
  EXPECT_EQ(expected.origin.x, origin.x);
  EXPECT_EQ(expected.origin.y, origin.y);
  EXPECT_EQ(expected.size.width, size.width);
  EXPECT_EQ(expected.size.height, size.height);
}

struct PlacementCase {
  const char* name;
  RECT work_area;
  Placement given;
  Placement expected;
};

// The values passed in are overwritten, whatever they were: the second row starts at (500, 500)
// with 10 x 10. Width and height are differences of edges, such as 1920 - 62 = 1858.
TEST(MonitorWorkArea, BecomesTheWorkAreaOfTheMonitor) {
  const std::vector<PlacementCase> cases = {
      {"taskbar docked on the left", {62, 0, 1920, 1080}, {{0, 0}, {0, 0}}, {{62, 0}, {1858, 1080}}},
      {"taskbar at the bottom", {0, 0, 1920, 1040}, {{500, 500}, {10, 10}}, {{0, 0}, {1920, 1040}}},
  };
  for (const PlacementCase& test : cases) {
    SCOPED_TRACE(test.name);
    // GetMonitorInfo needs cbSize set before the call, so the size seen inside the callback is
    // recorded; 0 would show that it was left unset.
    DWORD asked_size = 0;
    const auto answer = [&](HMONITOR monitor, MONITORINFO* info) {
      asked_size = info->cbSize;
      return AnswerWorkArea(test.work_area)(monitor, info);
    };
    WindowOrigin origin = test.given.origin;
    WindowExtent size = test.given.size;
    MonitorWorkArea(origin, size, answer);
    ExpectPlacement(test.expected, origin, size);
    EXPECT_EQ(sizeof(MONITORINFO), asked_size);
  }
}

struct FitCase {
  const char* name;
  RECT work_area;
  UINT dpi;
  Placement given;
  Placement expected;
};

// Where the window stands once Open has scaled it.
RECT ScaledWindow(const WindowOrigin& origin, const WindowExtent& size, UINT dpi) {
  // Origin and extent are scaled apart and then added, so each loses its own fraction. At 144 dpi,
  // 10 and 475 give 15 + 712 = 727, inside a height of 728; 476 would give 15 + 714 = 729.
  const int left = ScaleToDpi(origin.x, dpi);
  const int top = ScaleToDpi(origin.y, dpi);
  return {left, top, left + ScaleToDpi(size.width, dpi), top + ScaleToDpi(size.height, dpi)};
}

void ExpectInside(const RECT& work_area, const RECT& window) {
  EXPECT_GE(window.left, work_area.left);
  EXPECT_GE(window.top, work_area.top);
  EXPECT_LE(window.right, work_area.right);
  EXPECT_LE(window.bottom, work_area.bottom);
}

// The size is cut to the room left from the moved origin: with the top at 40 in a work area ending
// at 600, the height becomes 560. Under scaling, the largest unscaled value that fits is expected:
// 673 at 144 dpi gives 1009, and 15 + 1009 is exactly 1024.
TEST(FitToWorkArea, MovesTheOriginInAndShrinksTheScaledWindowToFit) {
  const std::vector<FitCase> cases = {
      {"overhanging window is made smaller", {0, 0, 800, 560}, 96, {{10, 10}, {800, 600}},
       {{10, 10}, {790, 550}}},
      {"origin left of the work area moves right", {62, 0, 1920, 1040}, 96,
       {{10, 10}, {800, 600}}, {{62, 10}, {800, 600}}},
      {"height is limited from the moved origin", {0, 40, 1280, 600}, 96, {{10, 10}, {800, 600}},
       {{10, 40}, {800, 560}}},
      {"window inside the work area stays", {0, 0, 1920, 1040}, 96, {{10, 10}, {800, 600}},
       {{10, 10}, {800, 600}}},
      // Scaled to (12, 12) 1000 x 750, whose bottom edge would sit 34 px under the taskbar:
      // 573 scales to 716, the room under the scaled origin.
      {"120 dpi on 1366 x 728: the scaled height fits", {0, 0, 1366, 728}, 120,
       {{10, 10}, {800, 600}}, {{10, 10}, {800, 573}}},
      {"144 dpi on 1366 x 728: the scaled height fits", {0, 0, 1366, 728}, 144,
       {{10, 10}, {800, 600}}, {{10, 10}, {800, 475}}},
      {"144 dpi on 1024 x 728: both fit", {0, 0, 1024, 728}, 144, {{10, 10}, {800, 600}},
       {{10, 10}, {673, 475}}},
      {"144 dpi where the scaled window fits stays", {0, 0, 1920, 1040}, 144,
       {{10, 10}, {800, 600}}, {{10, 10}, {800, 600}}},
      // 10 scales to 15, left of 62; 42 is the first to scale into the work area (63).
      {"144 dpi origin left of the work area moves right", {62, 0, 1920, 1040}, 144,
       {{10, 10}, {800, 600}}, {{42, 10}, {800, 600}}},
      {"no dpi: a window without size fits anywhere", {0, 0, 800, 560}, 0,
       {{10, 10}, {800, 600}}, {{10, 10}, {800, 600}}},
  };
  for (const FitCase& test : cases) {
    SCOPED_TRACE(test.name);
    WindowOrigin origin = test.given.origin;
    WindowExtent size = test.given.size;
    FitToWorkArea(origin, size, test.dpi, AnswerWorkArea(test.work_area));
    ExpectPlacement(test.expected, origin, size);
    if (test.dpi != 0) ExpectInside(test.work_area, ScaledWindow(origin, size, test.dpi));
  }
}

struct InitialCase {
  const char* name;
  RECT work_area;
  UINT dpi;
  Placement expected;
};

// The start is 10 from the corner and 800 x 600, then fitted as above. On 1280 x 680 at 144 dpi
// the origin scales to 15, leaving 665: 443 scales to 664, while 444 would give 666.
TEST(InitialWindowPlacement, StandsNearTheCornerAndFitsOnceScaled) {
  const std::vector<InitialCase> cases = {
      {"96 dpi on 1366 x 728", {0, 0, 1366, 728}, 96, {{10, 10}, {800, 600}}},
      {"120 dpi on 1366 x 728", {0, 0, 1366, 728}, 120, {{10, 10}, {800, 573}}},
      {"144 dpi on 1366 x 728", {0, 0, 1366, 728}, 144, {{10, 10}, {800, 475}}},
      {"144 dpi on 1280 x 680", {0, 0, 1280, 680}, 144, {{10, 10}, {800, 443}}},
      {"144 dpi on 1920 x 1040", {0, 0, 1920, 1040}, 144, {{10, 10}, {800, 600}}},
      // The corner is taken as the system reports it, so the origin scales with it.
      {"120 dpi, taskbar on the left", {62, 0, 1366, 728}, 120, {{72, 10}, {800, 573}}},
      {"96 dpi on 800 x 560", {0, 0, 800, 560}, 96, {{10, 10}, {790, 550}}},
  };
  for (const InitialCase& test : cases) {
    SCOPED_TRACE(test.name);
    WindowOrigin asked_dpi_at{};
    const WindowPlacement placement =
        InitialWindowPlacement(AnswerWorkArea(test.work_area), [&](const WindowOrigin& origin) {
          asked_dpi_at = origin;
          return test.dpi;
        });
    ExpectPlacement(test.expected, placement.origin, placement.size);
    ExpectInside(test.work_area, ScaledWindow(placement.origin, placement.size, test.dpi));
    // Open takes the DPI of the unfitted origin: 10 from the work area's corner.
    EXPECT_EQ(static_cast<uint32_t>(test.work_area.left) + 10, asked_dpi_at.x);
    EXPECT_EQ(static_cast<uint32_t>(test.work_area.top) + 10, asked_dpi_at.y);
  }
}

TEST(WorkArea, DefaultsTo1280By984WhenMonitorInformationFails) {
  WindowOrigin origin{};
  WindowExtent size{};
  MonitorWorkArea(origin, size, FailMonitorInfo);
  ExpectPlacement({{0, 0}, {1280, 984}}, origin, size);

  origin = {10, 10};
  size = {1600, 1200};
  // The default area limits the size like a reported one: 1280 - 10 = 1270 and 984 - 10 = 974.
  FitToWorkArea(origin, size, 96, FailMonitorInfo);
  ExpectPlacement({{10, 10}, {1270, 974}}, origin, size);
}

TEST(WorkArea, ComesFromTheRealMonitorByDefault) {
  // The test display is one 1920 x 1080 screen without a taskbar, at 96 dpi.
  WindowOrigin origin{};
  WindowExtent size{};
  MonitorWorkArea(origin, size);
  ExpectPlacement({{0, 0}, {1920, 1080}}, origin, size);

  // 1000 + 1200 would reach past the right edge at 1920, so the width drops to 920 while the
  // origin stays.
  origin = {1000, 10};
  size = {1200, 600};
  FitToWorkArea(origin, size, 96);
  ExpectPlacement({{1000, 10}, {920, 600}}, origin, size);

  const WindowPlacement placement = InitialWindowPlacement();
  ExpectPlacement({{10, 10}, {800, 600}}, placement.origin, placement.size);
}

}  // namespace
