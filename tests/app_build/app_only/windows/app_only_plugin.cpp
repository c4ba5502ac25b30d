// The app's own plugin: its registration is all it does, and the stand-in engine reports it
// ("plugin app_only_plugin AppOnlyPlugin").
#include "include/app_only/app_only_plugin.h"

#include <windows.h>

void AppOnlyPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  using ReportFunction = void (*)(FlutterDesktopPluginRegistrarRef, const char*);
  HMODULE engine = GetModuleHandleW(L"flutter_windows.dll");
  auto report = reinterpret_cast<ReportFunction>(
      reinterpret_cast<void (*)()>(engine != nullptr ? GetProcAddress(engine, "StandinReportPlugin") : nullptr));
  if (report != nullptr) report(registrar, "app_only_plugin");
}
