/*
 * Registers a plugin that has no behavior of its own, under its library and channel names.
 */
#include <plugin_registrants.h>

#include "plugin_support.h"

void UrlLauncherWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "url_launcher_windows_plugin", "plugins.flutter.io/url_launcher_windows");
}
