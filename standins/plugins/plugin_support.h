// What the stand-in plugins share: one client-wrapper registrar per embedding
// registrar, kept until its engine goes, and registration of plugins that only answer
// "not implemented".
#ifndef STANDINS_PLUGINS_PLUGIN_SUPPORT_H_
#define STANDINS_PLUGINS_PLUGIN_SUPPORT_H_

#include <windows.h>

#include <functional>

#include <flutter/plugin_registrar.h>
#include <flutter_windows.h>

// The wrapper's registrar for `registrar`, made on first use and destroyed, after the
// hooks given to OnEngineGone, when the registrar's engine goes.
flutter::PluginRegistrar* WrapperRegistrar(FlutterDesktopPluginRegistrarRef registrar);

// Runs `hook` when the engine of `registrar` goes, before the wrapper's registrar does.
void OnEngineGone(FlutterDesktopPluginRegistrarRef registrar, std::function<void()> hook);

// Reports the registration of `library` with `registrar` in the UI's report.
void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar, const char* library);

// Registers a plugin that reports itself and answers every call on `channel` as not
// implemented.
void RegisterUnimplementedPlugin(FlutterDesktopPluginRegistrarRef registrar, const char* library,
                                 const char* channel);

// The top-level window that holds the registrar's view; null without a view.
HWND TopLevelWindowOf(FlutterDesktopPluginRegistrarRef registrar);

#endif  // STANDINS_PLUGINS_PLUGIN_SUPPORT_H_
