// Which calls of a hand-off make Wine load its display driver (winex11.drv) and its theme
// engine (uxtheme.dll), which a hand-off does not use. Goes to the core and finds the
// running main window as the least hand-over does, then makes the one call of
// benchmark/handoff_calls.h that its argument names, and ends with an exit code that says
// which of the two are loaded then: 0 neither, +1 the display driver, +2 the theme engine;
// 8 for an unknown call, 9 when the core or the window is missing. Bound at load time to what
// quillmor.exe is bound to.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "benchmark/floor_core.h"
#include "benchmark/handoff_calls.h"
#include "benchmark/product_names.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const HandOffCall* call = arguments != nullptr && count == 2 ? FindHandOffCall(arguments[1]) : nullptr;
  LocalFree(arguments);
  if (call == nullptr) {
    return kProbeUnknownCall;
  }
  std::wstring application_name = GoThroughCore();
  HWND window = application_name.empty() ? nullptr : FindWindowW(kMainWindowClass, application_name.c_str());
  if (window == nullptr) {
    return kProbeNoWindow;
  }
  call->make(window);
  int loaded = 0;
  if (GetModuleHandleW(L"winex11.drv") != nullptr) {
    loaded |= kProbeDisplayDriverLoaded;
  }
  if (GetModuleHandleW(L"uxtheme.dll") != nullptr) {
    loaded |= kProbeThemeEngineLoaded;
  }
  return loaded;
}
