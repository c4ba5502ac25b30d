/*
 * Registers file_selector_windows_plugin, whose channel answers every call as not implemented.
 */
#include <plugin_registrants.h>

#include "plugin_support.h"

void FileSelectorWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "file_selector_windows_plugin", "plugins.flutter.io/file_selector_windows");
}
