#include "benchmark/floor_imports.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <flutter_windows.h>
#include <plugin_registrants.h>

namespace {

volatile bool never_true = false;

}  // namespace

bool NeverTrue() {
  return never_true;
}

void ReferenceProductImports(bool really) {
  if (!really) {
    return;
  }
  DesktopDropPluginRegisterWithRegistrar(nullptr);
  DesktopMultiWindowPluginRegisterWithRegistrar(nullptr);
  FileSelectorWindowsRegisterWithRegistrar(nullptr);
  CorbelinPluginRegisterWithRegistrar(nullptr);
  DarnstepPluginCApiRegisterWithRegistrar(nullptr);
  ScreenRetrieverPluginRegisterWithRegistrar(nullptr);
  VelmoraPluginCApiRegisterWithRegistrar(nullptr);
  UniLinksDesktopPluginRegisterWithRegistrar(nullptr);
  UrlLauncherWindowsRegisterWithRegistrar(nullptr);
  WindowManagerPluginRegisterWithRegistrar(nullptr);
  WindowSizePluginRegisterWithRegistrar(nullptr);
  FlutterDesktopResyncOutputStreams();
  int count = 0;
  LocalFree(CommandLineToArgvW(GetCommandLineW(), &count));
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  MessageBeep(0);
}
