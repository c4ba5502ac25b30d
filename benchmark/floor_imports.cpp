/*
 * Keeps references to the Flutter embedding, the plugins and the system libraries in the program's
 * imports while their code stays unreached. The calls sit behind a condition that NeverTrue()
 * reads at run time, so the optimiser cannot drop them.
 */
#include "benchmark/floor_imports.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <corbelin/corbelin_plugin.h>
#include <darnstep/darnstep_plugin_c_api.h>
#include <desktop_drop/desktop_drop_plugin.h>
#include <desktop_multi_window/desktop_multi_window_plugin.h>
#include <file_selector_windows/file_selector_windows.h>
#include <flutter_windows.h>
#include <screen_retriever/screen_retriever_plugin.h>
#include <uni_links_desktop/uni_links_desktop_plugin.h>
#include <url_launcher_windows/url_launcher_windows.h>
#include <velmora/velmora_plugin_c_api.h>
#include <window_manager/window_manager_plugin.h>
#include <window_size/window_size_plugin.h>

namespace {

// Volatile forces a real read in NeverTrue(). A plain constant false would be folded, and the
// guarded calls could vanish together with their imports.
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
  // The last calls stand for system libraries: CommandLineToArgvW for shell32, CoInitializeEx for
  // ole32 and MessageBeep for user32.
  LocalFree(CommandLineToArgvW(GetCommandLineW(), &count));
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  MessageBeep(0);
}
