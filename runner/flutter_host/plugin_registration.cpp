/*
 * Connects native plugins to Flutter engines through two fixed tables that pair a registrar key
 * with a plugin's C registration function. RegisterPlugins walks a table, asks the engine for the
 * registrar of each key and hands it to the function. The main window's engine gets the long
 * table; a secondary window's engine, reached through the controller that arrives as a void
 * pointer, gets the short one. Registration holds for one engine only, so it has to run again for
 * each new engine.
 */
#include "flutter_host/plugin_registration.h"

#include <corbelin/corbelin_plugin.h>
#include <darnstep/darnstep_plugin_c_api.h>
#include <desktop_drop/desktop_drop_plugin.h>
#include <desktop_multi_window/desktop_multi_window_plugin.h>
#include <file_selector_windows/file_selector_windows.h>
#include <flutter/flutter_view_controller.h>
#include <screen_retriever/screen_retriever_plugin.h>
#include <uni_links_desktop/uni_links_desktop_plugin.h>
#include <url_launcher_windows/url_launcher_windows.h>
#include <velmora/velmora_plugin_c_api.h>
#include <window_manager/window_manager_plugin.h>
#include <window_size/window_size_plugin.h>

namespace {

// Key and function are independent: the same Velmora function stands under a different key in each
// of the two tables below.
struct PluginEntry {
  const char* registrar_key;
  void (*register_with_registrar)(FlutterDesktopPluginRegistrarRef registrar);
};

const PluginEntry kMainWindowPlugins[] = {
    {"DesktopDropPlugin", DesktopDropPluginRegisterWithRegistrar},
    {"DesktopMultiWindowPlugin", DesktopMultiWindowPluginRegisterWithRegistrar},
    {"FileSelectorWindows", FileSelectorWindowsRegisterWithRegistrar},
    {"CorbelinPlugin", CorbelinPluginRegisterWithRegistrar},
    {"DarnstepPluginCApi", DarnstepPluginCApiRegisterWithRegistrar},
    {"ScreenRetrieverPlugin", ScreenRetrieverPluginRegisterWithRegistrar},
    {"VelmoraPluginCApi", VelmoraPluginCApiRegisterWithRegistrar},
    {"UniLinksDesktopPlugin", UniLinksDesktopPluginRegisterWithRegistrar},
    {"UrlLauncherWindows", UrlLauncherWindowsRegisterWithRegistrar},
    {"WindowManagerPlugin", WindowManagerPluginRegisterWithRegistrar},
    {"WindowSizePlugin", WindowSizePluginRegisterWithRegistrar},
};

// Secondary windows know the Velmora renderer under its key without "CApi".
const PluginEntry kSubWindowPlugins[] = {
    {"VelmoraPlugin", VelmoraPluginCApiRegisterWithRegistrar},
    {"DarnstepPluginCApi", DarnstepPluginCApiRegisterWithRegistrar},
};

// Taking the array by reference lets the compiler deduce its length, so a table can gain or lose
// entries without a separate count to update.
template <size_t count>
void RegisterPlugins(flutter::PluginRegistry* registry, const PluginEntry (&plugins)[count]) {
  for (const PluginEntry& plugin : plugins) {
    FlutterDesktopPluginRegistrarRef registrar = registry->GetRegistrarForPlugin(plugin.registrar_key);
    if (registrar != nullptr) plugin.register_with_registrar(registrar);
  }
}

}  // namespace

void RegisterAllPlugins(flutter::PluginRegistry* registry) {
  RegisterPlugins(registry, kMainWindowPlugins);
}

void RegisterSubWindowPlugins(void* controller) {
  if (controller == nullptr) return;
  // The static_cast checks nothing at run time, so the caller must pass exactly a
  // flutter::FlutterViewController pointer.
  auto* view_controller = static_cast<flutter::FlutterViewController*>(controller);
  // A controller without a view failed, and the embedding has ended its engine already.
  if (view_controller->view() == nullptr || view_controller->engine() == nullptr) return;
  RegisterPlugins(view_controller->engine(), kSubWindowPlugins);
}
