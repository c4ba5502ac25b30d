#include "flutter_host/plugin_registration.h"

#include <flutter/flutter_view_controller.h>

// The main window's plugins, their headers and their registration functions, in their order.
#include "registered_plugins.h"

namespace {

// Secondary windows know the Velmora renderer under its key without "CApi".
const RegisteredPlugin kSubWindowPlugins[] = {
    {"VelmoraPlugin", VelmoraPluginCApiRegisterWithRegistrar},
    {"DarnstepPluginCApi", DarnstepPluginCApiRegisterWithRegistrar},
};

template <size_t count>
void RegisterPlugins(flutter::PluginRegistry* registry, const RegisteredPlugin (&plugins)[count]) {
  for (const RegisteredPlugin& plugin : plugins) {
    FlutterDesktopPluginRegistrarRef registrar = registry->GetRegistrarForPlugin(plugin.registrar_key);
    if (registrar != nullptr) plugin.register_with_registrar(registrar);
  }
}

}  // namespace

void RegisterAllPlugins(flutter::PluginRegistry* registry) {
  RegisterPlugins(registry, kRegisteredPlugins);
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
