// Top-level windows of other processes, found by class and title and described by what a
// user sees of them. Under Wine these lookups also see hidden windows.
#ifndef TESTS_SUPPORT_TOP_LEVEL_WINDOWS_H_
#define TESTS_SUPPORT_TOP_LEVEL_WINDOWS_H_

#include <windows.h>

#include <string>
#include <vector>

struct WindowFacts {
  bool exists = false;  // false: the handle names no window; nothing else is set
  std::wstring class_name;
  std::wstring title;
  bool visible = false;  // WS_VISIBLE on the window
  RECT outer{};          // GetWindowRect, screen coordinates
  DWORD process_id = 0;
};

// The top-level windows, in z order, whose class name and title are exactly (case
// included) the given ones; a null class_name or title matches any. With a process_id
// other than 0, only windows of that process.
std::vector<HWND> FindTopLevelWindows(const wchar_t* class_name, const wchar_t* title,
                                      DWORD process_id = 0);

// What is known of the window now.
WindowFacts DescribeWindow(HWND window);

#endif  // TESTS_SUPPORT_TOP_LEVEL_WINDOWS_H_
