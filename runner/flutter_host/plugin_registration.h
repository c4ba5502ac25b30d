// Registration of the native plugins with the Flutter engines of the process: every plugin of
// the app with the main window's engine, the two texture renderers with each secondary window's.
#ifndef FLUTTER_HOST_PLUGIN_REGISTRATION_H_
#define FLUTTER_HOST_PLUGIN_REGISTRATION_H_

#include <flutter/plugin_registry.h>

// Registers the app's plugins with registry (the running engine of the main window): the
// runner's eleven in their fixed order, then those that the app's plugin list has beyond them,
// in its order (registered_plugins.h, which the build writes). A key for which the registry
// gives no registrar is skipped.
void RegisterAllPlugins(flutter::PluginRegistry* registry);

// The multi-window plugin's window-created callback: controller is the secondary
// window's flutter::FlutterViewController. Registers the texture renderers with its
// engine; a null controller, or one without an engine or without a view (its creation
// failed), registers nothing.
void RegisterSubWindowPlugins(void* controller);

#endif  // FLUTTER_HOST_PLUGIN_REGISTRATION_H_
