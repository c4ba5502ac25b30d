// The floor of a launch that hands itself to the running main window: the least hand-over.
// It goes to the core first, as every launch does, and finds the running main window with
// one FindWindowW of its class and title. Without arguments it then brings the window
// forward (ShowWindowAsync, restoring it when it is minimised and showing it otherwise, then
// SetForegroundWindow); with arguments (a link) it loads the embedding and the link plugin
// from its own folder or the system folder, probes the window once with a bounded WM_NULL and
// hands its arguments over with DispatchToUniLinksDesktop. Bound at load time to what
// quillmor.exe is bound to: kernel32, user32, shell32 and the C runtime. Exit code 0 once the
// launch is handed over, 1 when the core, the window or the link plugin is missing or the
// window does not answer.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "benchmark/floor_core.h"
#include "benchmark/product_names.h"

namespace {

// As long as quillmor.exe gives a running window to answer.
constexpr UINT kAnswerBoundMs = 30000;
constexpr DWORD kSearchFlags = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

bool HandLinkTo(HWND window) {
  if (LoadLibraryExW(kEmbeddingLibrary, nullptr, kSearchFlags) == nullptr) {
    return false;
  }
  HMODULE plugin = LoadLibraryExW(kLinkPlugin, nullptr, kSearchFlags);
  auto dispatch = plugin == nullptr ? nullptr
                                    : reinterpret_cast<void (*)(HWND)>(reinterpret_cast<void (*)()>(
                                          GetProcAddress(plugin, kDispatchFunction)));
  DWORD_PTR answer = 0;
  if (dispatch == nullptr ||
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ERRORONEXIT, kAnswerBoundMs, &answer) == 0) {
    return false;
  }
  dispatch(window);
  return true;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) {
    return 1;
  }
  LocalFree(arguments);
  std::wstring application_name = GoThroughCore();
  HWND window = application_name.empty() ? nullptr : FindWindowW(kMainWindowClass, application_name.c_str());
  if (window == nullptr) {
    return 1;
  }
  if (count > 1) {
    return HandLinkTo(window) ? 0 : 1;
  }
  ShowWindowAsync(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
  return 0;
}
