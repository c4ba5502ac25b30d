/*
 * Loads the core library and exits with the hand-off's result.
 */
#include <windows.h>

#include "launcher/core_handoff.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  return HandOffToCore(LoadCoreLibrary());
}
