/*
 * Registers a plugin without behavior under its library and channel names.
 */
#include <plugin_registrants.h>

#include "plugin_support.h"

void VelmoraPluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "velmora_plugin", "velmora");
}
