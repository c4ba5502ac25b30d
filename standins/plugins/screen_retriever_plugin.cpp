#include <windows.h>

#include <cwchar>
#include <memory>

#include <plugin_registrants.h>

#include "plugin_support.h"

namespace {

// Test switches, in milliseconds: a slow start (this registration, so the host's window
// launch, takes that long) and a slow shutdown (the engine takes that long to go).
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
  explicit SlowShutdown(DWORD delay) : delay_(delay) {}
  ~SlowShutdown() override { Sleep(delay_); }

 private:
  DWORD delay_;
};

}  // namespace

void ScreenRetrieverPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  RegisterUnimplementedPlugin(registrar, "screen_retriever_plugin", "screen_retriever");
  if (registrar == nullptr) {
    return;
  }
  if (DWORD shutdown_delay = DelayFrom(kSlowShutdownVariable)) {
    WrapperRegistrar(registrar)->AddPlugin(std::make_unique<SlowShutdown>(shutdown_delay));
  }
  Sleep(DelayFrom(kSlowStartVariable));
}
