// What the stand-in plugins share: their client-wrapper registrar, the stand-in UI's
// report, and registration of plugins that only answer "not implemented".
//
// The report goes through test controls that only the stand-in flutter_windows.dll
// exports. They are looked up at run time, so a plugin also loads beside an embedding
// that lacks them; it then reports nothing.
#ifndef STANDINS_PLUGINS_PLUGIN_SUPPORT_H_
#define STANDINS_PLUGINS_PLUGIN_SUPPORT_H_

#include <windows.h>

#include <flutter/plugin_registrar_windows.h>
#include <flutter_plugin_registrar.h>

// The wrapper's registrar for |registrar|, made on first use and destroyed, with the
// plugin objects it keeps, when the registrar's engine goes. |registrar| is not null.
flutter::PluginRegistrarWindows* WrapperRegistrar(FlutterDesktopPluginRegistrarRef registrar);

// Appends |line| to the report.
void ReportLine(const char* line);

// Appends "engine <id> <what>" for the engine of |registrar|.
void ReportForRegistrar(FlutterDesktopPluginRegistrarRef registrar, const char* what);

// Appends "engine <id> plugin <library> <key>": |library| registered with |registrar|.
void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar, const char* library);

// Appends "plugin-null-registrar <library>": the host called the registration function of
// |library| without a registrar, which the plugin then ignores.
void ReportNullRegistrar(const char* library);

// Registers a plugin that reports itself and answers every call on |channel| as not
// implemented; a null registrar is reported and otherwise ignored.
void RegisterUnimplementedPlugin(FlutterDesktopPluginRegistrarRef registrar, const char* library,
                                 const char* channel);

#endif  // STANDINS_PLUGINS_PLUGIN_SUPPORT_H_
