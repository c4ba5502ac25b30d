// Holds Wine's desktop process open for the whole test run. Wine starts explorer.exe for
// the first program that touches the desktop, and that process inherits the program's
// standard handles; started from here, with no captured output, it never keeps a test's
// output pipe open. Ends when the wineserver does.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  HWND keeper = CreateWindowExW(0, L"STATIC", L"testbed desktop keeper", WS_POPUP, 0, 0, 1, 1,
                                nullptr, nullptr, nullptr, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  if (keeper != nullptr) DestroyWindow(keeper);
  return 0;
}
