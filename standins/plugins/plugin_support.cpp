#include "plugin_support.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <flutter/method_channel.h>
#include <flutter/standard_method_codec.h>

#include "standins/flutter_windows/standin_control.h"

namespace {

struct RegistrarEntry {
  std::unique_ptr<flutter::PluginRegistrar> wrapper;
  std::vector<std::function<void()>> engine_gone_hooks;
};

// This library's registrars, by the embedding's registrar. Never destroyed: an entry
// goes with its engine, and at process exit the embedding may be gone already.
std::map<FlutterDesktopPluginRegistrarRef, RegistrarEntry>& Registrars() {
  static auto* registrars = new std::map<FlutterDesktopPluginRegistrarRef, RegistrarEntry>;
  return *registrars;
}

void OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar) {
  auto found = Registrars().find(registrar);
  if (found == Registrars().end()) {
    return;
  }
  RegistrarEntry entry = std::move(found->second);
  Registrars().erase(found);
  for (const auto& hook : entry.engine_gone_hooks) {
    hook();
  }
}

RegistrarEntry& EntryFor(FlutterDesktopPluginRegistrarRef registrar) {
  RegistrarEntry& entry = Registrars()[registrar];
  if (!entry.wrapper) {
    entry.wrapper = std::make_unique<flutter::PluginRegistrar>(registrar);
    FlutterDesktopPluginRegistrarSetDestructionHandler(registrar, OnRegistrarDestroyed);
  }
  return entry;
}

}  // namespace

flutter::PluginRegistrar* WrapperRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  return EntryFor(registrar).wrapper.get();
}

void OnEngineGone(FlutterDesktopPluginRegistrarRef registrar, std::function<void()> hook) {
  EntryFor(registrar).engine_gone_hooks.push_back(std::move(hook));
}

void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar, const char* library) {
  StandinReportPlugin(registrar, library);
}

void RegisterUnimplementedPlugin(FlutterDesktopPluginRegistrarRef registrar, const char* library,
                                 const char* channel) {
  if (registrar == nullptr) {
    return;
  }
  ReportRegistration(registrar, library);
  flutter::MethodChannel<flutter::EncodableValue> method_channel(WrapperRegistrar(registrar)->messenger(), channel,
                                                                 &flutter::StandardMethodCodec::GetInstance());
  method_channel.SetMethodCallHandler(
      [](const flutter::MethodCall<flutter::EncodableValue>&,
         std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) { result->NotImplemented(); });
}

HWND TopLevelWindowOf(FlutterDesktopPluginRegistrarRef registrar) {
  HWND view = FlutterDesktopViewGetHWND(FlutterDesktopPluginRegistrarGetView(registrar));
  return view != nullptr ? GetAncestor(view, GA_ROOT) : nullptr;
}
