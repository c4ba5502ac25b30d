// The lean floor of every launch that ends without a window: a program bound at load time to
// what quillmor.exe is bound to, kernel32, user32, shell32 and the C runtime, that reads its
// command line and returns. Given libraries' file names as its arguments, it loads them first,
// in their order, from its own folder or the system folder: the core library, as every launch
// loads it first, or the link plugin, as a launch that hands a link over loads it.
#include <windows.h>
#include <shellapi.h>

namespace {

volatile bool never_true = false;

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) {
    return 1;
  }
  int exit_code = 0;
  for (int i = 1; i < count && exit_code == 0; ++i) {
    if (LoadLibraryExW(arguments[i], nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32) ==
        nullptr) {
      exit_code = 1;
    }
  }
  LocalFree(arguments);
  // Bound to user32 as the product is, for its window search, without calling it.
  if (never_true) {
    MessageBeep(0);
  }
  return exit_code;
}
