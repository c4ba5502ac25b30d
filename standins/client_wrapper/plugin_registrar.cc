#include "include/flutter/plugin_registrar.h"

#include <utility>

#include "binary_messenger_impl.h"
#include "texture_registrar_impl.h"

namespace flutter {

// ---- PluginRegistrar ----

PluginRegistrar::PluginRegistrar(FlutterDesktopPluginRegistrarRef core_registrar) : registrar_(core_registrar) {
  messenger_ = std::make_unique<BinaryMessengerImpl>(
      core_registrar ? FlutterDesktopPluginRegistrarGetMessenger(core_registrar) : nullptr);
  texture_registrar_ = std::make_unique<TextureRegistrarImpl>(
      core_registrar ? FlutterDesktopRegistrarGetTextureRegistrar(core_registrar) : nullptr);
}

PluginRegistrar::~PluginRegistrar() {
  // Plugins go first; their handlers must not outlive them in the embedding.
  ClearPlugins();
  static_cast<BinaryMessengerImpl*>(messenger_.get())->RemoveAllHandlers();
  messenger_.reset();
}

void PluginRegistrar::AddPlugin(std::unique_ptr<Plugin> plugin) { plugins_.insert(std::move(plugin)); }

void PluginRegistrar::ClearPlugins() { plugins_.clear(); }

// ---- PluginRegistrarManager ----

PluginRegistrarManager* PluginRegistrarManager::GetInstance() {
  // Never destroyed: wrappers go with their engines, and at process exit the embedding
  // may be gone already.
  static PluginRegistrarManager* instance = new PluginRegistrarManager();
  return instance;
}

void PluginRegistrarManager::OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar) {
  WrapperMap& registrars = GetInstance()->registrars_;
  auto found = registrars.find(registrar);
  if (found == registrars.end()) return;
  // Out of the map before it goes, in case its plugins look their registrar up.
  std::unique_ptr<PluginRegistrar> wrapper = std::move(found->second);
  registrars.erase(found);
}

}  // namespace flutter
