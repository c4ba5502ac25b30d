// Something plugins can be registered with: hands out the embedding's registrar for a
// plugin key.
#ifndef FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRY_H_
#define FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRY_H_

#include <string>

#include <flutter_plugin_registrar.h>

namespace flutter {

class PluginRegistry {
 public:
  PluginRegistry() = default;
  virtual ~PluginRegistry() = default;

  PluginRegistry(const PluginRegistry&) = delete;
  PluginRegistry& operator=(const PluginRegistry&) = delete;

  // The registrar for plugin_name, owned by the embedding; null if there is none.
  virtual FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& plugin_name) = 0;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRY_H_
