/*
 * Finds windows by letting EnumWindows run a filter over the top-level windows, with the criteria
 * and the result list travelling together in one struct. Describing a window uses the same class
 * and title readers as the filter.
 */
#include "tests/support/top_level_windows.h"

namespace {

// Lives on the stack of FindTopLevelWindows and reaches the callback by address, which holds
// because EnumWindows returns only after its last callback.
struct Search {
  const wchar_t* class_name;
  const wchar_t* title;
  DWORD process_id;
  std::vector<HWND> found;
};

std::wstring ClassNameOf(HWND window) {
  wchar_t name[256] = {};
  int length = GetClassNameW(window, name, 256);
  return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

// Reads the stored title without sending WM_GETTEXT, so a busy owner cannot block the test.
std::wstring TitleOf(HWND window) {
  wchar_t title[1024] = {};
  int length = InternalGetWindowText(window, title, 1024);
  return std::wstring(title, length > 0 ? static_cast<size_t>(length) : 0);
}

// Returns TRUE for a mismatch as well, since FALSE would end the enumeration.
BOOL CALLBACK CollectMatching(HWND window, LPARAM context) {
  Search& search = *reinterpret_cast<Search*>(context);
  if (search.process_id != 0) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.process_id) return TRUE;
  }
  if (search.class_name != nullptr && ClassNameOf(window) != search.class_name) return TRUE;
  if (search.title != nullptr && TitleOf(window) != search.title) return TRUE;
  search.found.push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> FindTopLevelWindows(const wchar_t* class_name, const wchar_t* title,
                                      DWORD process_id) {
  Search search{class_name, title, process_id, {}};
  EnumWindows(&CollectMatching, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

WindowFacts DescribeWindow(HWND window) {
  WindowFacts facts;
  if (!IsWindow(window)) return facts;
  facts.exists = true;
  facts.class_name = ClassNameOf(window);
  facts.title = TitleOf(window);
  // Reads the window's own style bit; IsWindowVisible would also depend on its parents.
  facts.visible = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
  GetWindowRect(window, &facts.outer);
  GetWindowThreadProcessId(window, &facts.process_id);
  return facts;
}
