// A C++ plugin's view of its registrar: the engine's messenger and texture registrar,
// and a home for the plugin objects that must live as long as the registrar. The
// manager keeps one wrapper per registrar of the embedding and destroys it when the
// registrar's engine goes.
#ifndef FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRAR_H_
#define FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRAR_H_

#include <flutter_plugin_registrar.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "binary_messenger.h"
#include "texture_registrar.h"

namespace flutter {

// Base of plugin objects kept by a registrar.
class Plugin {
 public:
  virtual ~Plugin() = default;
};

class PluginRegistrar {
 public:
  // Wraps a registrar of the embedding, which stays the embedding's. Must be destroyed
  // no later than the registrar's engine.
  explicit PluginRegistrar(FlutterDesktopPluginRegistrarRef core_registrar);

  // Destroys the plugins, then removes every handler set through messenger().
  virtual ~PluginRegistrar();

  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  // The engine's messenger, as seen by this registrar's plugins.
  BinaryMessenger* messenger() { return messenger_.get(); }

  // The engine's texture registrar.
  TextureRegistrar* texture_registrar() { return texture_registrar_.get(); }

  // Keeps a plugin alive for as long as this registrar.
  void AddPlugin(std::unique_ptr<Plugin> plugin);

 protected:
  // The embedding's registrar.
  FlutterDesktopPluginRegistrarRef registrar() const { return registrar_; }

  // Destroys the plugins now; a derived registrar calls it first in its destructor, so
  // that plugins go while everything they use is still there.
  void ClearPlugins();

 private:
  FlutterDesktopPluginRegistrarRef registrar_;
  std::unique_ptr<BinaryMessenger> messenger_;
  std::unique_ptr<TextureRegistrar> texture_registrar_;
  std::set<std::unique_ptr<Plugin>> plugins_;
};

class PluginRegistrarManager {
 public:
  // The one manager of this module; never destroyed.
  static PluginRegistrarManager* GetInstance();

  PluginRegistrarManager(const PluginRegistrarManager&) = delete;
  PluginRegistrarManager& operator=(const PluginRegistrarManager&) = delete;

  // The wrapper of type T for |registrar_ref|, made on first use and destroyed when the
  // registrar's engine goes. Every call for one registrar must ask for the same T.
  template <class T>
  T* GetRegistrar(FlutterDesktopPluginRegistrarRef registrar_ref) {
    auto found = registrars_.find(registrar_ref);
    if (found == registrars_.end()) {
      found = registrars_.emplace(registrar_ref, std::make_unique<T>(registrar_ref)).first;
      FlutterDesktopPluginRegistrarSetDestructionHandler(registrar_ref, OnRegistrarDestroyed);
    }
    return static_cast<T*>(found->second.get());
  }

  // Destroys every wrapper at once.
  void Reset() { registrars_.clear(); }

 private:
  PluginRegistrarManager() = default;

  using WrapperMap = std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrar>>;

  static void OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar);

  WrapperMap registrars_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRAR_H_
