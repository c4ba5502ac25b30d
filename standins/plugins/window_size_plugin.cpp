/*
 * Registers a plugin without behavior, passing its library and channel names on.
 */
#include <plugin_registrants.h>

#include "plugin_support.h"

void WindowSizePluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "window_size_plugin", "flutter/windowsize");
}
