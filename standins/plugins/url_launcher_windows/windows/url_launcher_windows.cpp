// A stand-in of the url_launcher_windows plugin: it registers itself and answers every call on its
// channel as not implemented.
#include "include/url_launcher_windows/url_launcher_windows.h"

#include <windows.h>

#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <memory>

namespace {

constexpr char kLibrary[] = "url_launcher_windows_plugin";
constexpr char kChannel[] = "plugins.flutter.io/url_launcher_windows";

// Reports the registration through the stand-in engine, which has this control; a real
// engine has none, and nothing is reported.
void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar) {
  using ReportFunction = void (*)(FlutterDesktopPluginRegistrarRef, const char*);
  HMODULE engine = GetModuleHandleW(L"flutter_windows.dll");
  auto report = reinterpret_cast<ReportFunction>(
      reinterpret_cast<void (*)()>(engine != nullptr ? GetProcAddress(engine, "StandinReportPlugin") : nullptr));
  if (report != nullptr) report(registrar, kLibrary);
}

}  // namespace

void UrlLauncherWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  ReportRegistration(registrar);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* windows_registrar =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  flutter::MethodChannel<flutter::EncodableValue> channel(windows_registrar->messenger(), kChannel,
                                                          &flutter::StandardMethodCodec::GetInstance());
  channel.SetMethodCallHandler([](const flutter::MethodCall<flutter::EncodableValue>&,
                                  std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
    result->NotImplemented();
  });
}
