// A C++ plugin's view of its registrar: the engine's messenger, and a home for the
// plugin objects that must live as long as the registrar.
#ifndef FLUTTER_PLUGIN_REGISTRAR_H_
#define FLUTTER_PLUGIN_REGISTRAR_H_

#include <memory>
#include <set>

#include <flutter_plugin_registrar.h>

#include "binary_messenger.h"

namespace flutter {

class BinaryMessengerImpl;

// Base of plugin objects kept by a registrar.
class Plugin {
 public:
  virtual ~Plugin() = default;
};

class PluginRegistrar {
 public:
  // Wraps a registrar of the embedding, which stays the embedding's. Must be destroyed
  // before the registrar's engine.
  explicit PluginRegistrar(FlutterDesktopPluginRegistrarRef core_registrar);

  // Destroys the plugins, then removes every handler set through messenger().
  virtual ~PluginRegistrar();

  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  // The engine's messenger, as seen by this registrar's plugins.
  BinaryMessenger* messenger();

  // The embedding's registrar.
  FlutterDesktopPluginRegistrarRef registrar() { return registrar_; }

  // Keeps a plugin alive for as long as this registrar.
  void AddPlugin(std::unique_ptr<Plugin> plugin);

 private:
  FlutterDesktopPluginRegistrarRef registrar_;
  std::unique_ptr<BinaryMessengerImpl> messenger_;
  std::set<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace flutter

#endif  // FLUTTER_PLUGIN_REGISTRAR_H_
