/* A library that takes the place of one of the UI's libraries in a bundle copy and lacks
   functions that the executable calls: built once without any function, and once as a link
   plugin that has DispatchToUniLinksDesktop but not its registration. */
#include <windows.h>

#ifdef UI_LIBRARY_FIXTURE_DISPATCH
__declspec(dllexport) void DispatchToUniLinksDesktop(HWND hwnd) {
  (void)hwnd;
}
#else
/* Nothing exported; a translation unit may not be empty. */
typedef int ui_library_fixture_nothing;
#endif
