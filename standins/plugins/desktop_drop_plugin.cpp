/*
 * Registers desktop_drop_plugin, whose "desktop_drop" channel answers every call as not
 * implemented.
 */
#include <plugin_registrants.h>

#include "plugin_support.h"

void DesktopDropPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "desktop_drop_plugin", "desktop_drop");
}
