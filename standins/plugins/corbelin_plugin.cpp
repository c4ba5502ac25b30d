/*
 * Registers corbelin_plugin, whose "corbelin" channel answers every call as not implemented.
 */
#include <plugin_registrants.h>

#include "plugin_support.h"

void CorbelinPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "corbelin_plugin", "corbelin");
}
