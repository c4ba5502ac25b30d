// A stand-in of the screen_retriever plugin: it answers every call as not implemented.
// Its registration also plays two test switches of the host (in milliseconds): a slow
// start (the registration, so the host's window launch, takes that long) and a slow
// shutdown (the engine takes that long to go).
#include "include/screen_retriever/screen_retriever_plugin.h"

#include <windows.h>

#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <cwchar>
#include <memory>

namespace {

constexpr char kLibrary[] = "screen_retriever_plugin";
constexpr char kChannel[] = "screen_retriever";
constexpr wchar_t kSlowStartVariable[] = L"STANDIN_SLOW_START_MS";
constexpr wchar_t kSlowShutdownVariable[] = L"STANDIN_SLOW_SHUTDOWN_MS";

DWORD DelayFrom(const wchar_t* variable) {
  wchar_t text[16] = {};
  DWORD length = GetEnvironmentVariableW(variable, text, 16);
  return length > 0 && length < 16 ? std::wcstoul(text, nullptr, 10) : 0;
}

// Kept by the registrar, so it goes when the engine does, after the engine's shutdown line.
class SlowShutdown : public flutter::Plugin {
 public:
  explicit SlowShutdown(DWORD delay) : delay(delay) {}
  ~SlowShutdown() override { Sleep(delay); }

 private:
  DWORD delay;
};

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

void ScreenRetrieverPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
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
  if (DWORD shutdown_delay = DelayFrom(kSlowShutdownVariable)) {
    windows_registrar->AddPlugin(std::make_unique<SlowShutdown>(shutdown_delay));
  }
  Sleep(DelayFrom(kSlowStartVariable));
}
