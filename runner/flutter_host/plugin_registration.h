// Registration of the native plugins with the Flutter engines of the process: all eleven
// with the main window's engine, the two texture renderers with each secondary window's.
#ifndef FLUTTER_HOST_PLUGIN_REGISTRATION_H_
#define FLUTTER_HOST_PLUGIN_REGISTRATION_H_

#include <flutter/plugin_registry.h>

// Registers the eleven plugins, in their fixed order, with registry (the running engine
// of the main window). A key for which the registry gives no registrar is skipped.
void RegisterAllPlugins(flutter::PluginRegistry* registry);

// The multi-window plugin's window-created callback: controller is the secondary
// window's flutter::FlutterViewController. Registers the texture renderers with its
// engine; a null controller, or one without an engine or without a view (its creation
// failed), registers nothing.
void RegisterSubWindowPlugins(void* controller);

#endif  // FLUTTER_HOST_PLUGIN_REGISTRATION_H_
