#include "window/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The monitor information the fake query answers with, and what it was asked.
RECT answered_work_area{};
DWORD asked_size = 0;

BOOL WINAPI AnswerWorkArea(HMONITOR, LPMONITORINFO info) {
  asked_size = info->cbSize;
  info->rcWork = answered_work_area;
  return TRUE;
}

BOOL WINAPI FailMonitorInfo(HMONITOR, LPMONITORINFO) {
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

TEST(MonitorWorkArea, BecomesTheWorkAreaOfTheMonitor) {
  const std::vector<PlacementCase> cases = {
      {"taskbar docked on the left", {62, 0, 1920, 1080}, {{0, 0}, {0, 0}}, {{62, 0}, {1858, 1080}}},
      {"taskbar at the bottom", {0, 0, 1920, 1040}, {{500, 500}, {10, 10}}, {{0, 0}, {1920, 1040}}},
  };
  for (const PlacementCase& test : cases) {
    SCOPED_TRACE(test.name);
    answered_work_area = test.work_area;
    asked_size = 0;
    WindowOrigin origin = test.given.origin;
    WindowExtent size = test.given.size;
    MonitorWorkArea(origin, size, &AnswerWorkArea);
    ExpectPlacement(test.expected, origin, size);
    EXPECT_EQ(sizeof(MONITORINFO), asked_size);
  }
}

TEST(FitToWorkArea, MovesTheOriginInAndShrinksTheSizeToFit) {
  const std::vector<PlacementCase> cases = {
      {"overhanging window is made smaller", {0, 0, 800, 560}, {{10, 10}, {800, 600}},
       {{10, 10}, {790, 550}}},
      {"origin left of the work area moves right", {62, 0, 1920, 1040}, {{10, 10}, {800, 600}},
       {{62, 10}, {800, 600}}},
      {"height is limited from the moved origin", {0, 40, 1280, 600}, {{10, 10}, {800, 600}},
       {{10, 40}, {800, 560}}},
      {"window inside the work area stays", {0, 0, 1920, 1040}, {{10, 10}, {800, 600}},
       {{10, 10}, {800, 600}}},
  };
  for (const PlacementCase& test : cases) {
    SCOPED_TRACE(test.name);
    answered_work_area = test.work_area;
    WindowOrigin origin = test.given.origin;
    WindowExtent size = test.given.size;
    FitToWorkArea(origin, size, &AnswerWorkArea);
    ExpectPlacement(test.expected, origin, size);
  }
}

TEST(WorkArea, DefaultsTo1280By984WhenMonitorInformationFails) {
  WindowOrigin origin{};
  WindowExtent size{};
  MonitorWorkArea(origin, size, &FailMonitorInfo);
  ExpectPlacement({{0, 0}, {1280, 984}}, origin, size);

  origin = {10, 10};
  size = {1600, 1200};
  FitToWorkArea(origin, size, &FailMonitorInfo);
  ExpectPlacement({{10, 10}, {1270, 974}}, origin, size);
}

TEST(WorkArea, ComesFromTheRealMonitorByDefault) {
  // The test display is one 1920 x 1080 screen without a taskbar.
  WindowOrigin origin{};
  WindowExtent size{};
  MonitorWorkArea(origin, size);
  ExpectPlacement({{0, 0}, {1920, 1080}}, origin, size);

  origin = {1000, 10};
  size = {1200, 600};
  FitToWorkArea(origin, size);
  ExpectPlacement({{1000, 10}, {920, 600}}, origin, size);
}

}  // namespace
