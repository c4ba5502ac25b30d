/*
 * Registers darnstep_plugin, whose "darnstep" channel answers every call as not implemented.
 */
#include <plugin_registrants.h>

#include "plugin_support.h"

void DarnstepPluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "darnstep_plugin", "darnstep");
}
