/*
 * Owns the plugins and the messenger they talk through; even a null registrar gets a messenger
 * object, so the destructor can use messenger_ unchecked.
 */
#include "flutter/plugin_registrar.h"

#include <utility>

#include "binary_messenger_impl.h"

namespace flutter {

PluginRegistrar::PluginRegistrar(FlutterDesktopPluginRegistrarRef core_registrar)
    : registrar_(core_registrar),
      messenger_(std::make_unique<BinaryMessengerImpl>(
          core_registrar ? FlutterDesktopPluginRegistrarGetMessenger(core_registrar) : nullptr)) {}

PluginRegistrar::~PluginRegistrar() {
  // Plugins go while the messenger still exists, and the handlers they leave behind are removed
  // after them.
  plugins_.clear();
  messenger_->RemoveAllHandlers();
}

BinaryMessenger* PluginRegistrar::messenger() { return messenger_.get(); }

void PluginRegistrar::AddPlugin(std::unique_ptr<Plugin> plugin) { plugins_.insert(std::move(plugin)); }

}  // namespace flutter
