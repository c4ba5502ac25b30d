// Extra exports of the stand-in flutter_windows.dll that only tests use: they set what
// the real embedding would read from the machine, and let stand-in plugins write to the
// UI's report.
#ifndef STANDINS_FLUTTER_WINDOWS_STANDIN_CONTROL_H_
#define STANDINS_FLUTTER_WINDOWS_STANDIN_CONTROL_H_

#include <windows.h>

#include <flutter_export.h>
#include <flutter_plugin_registrar.h>

#if defined(__cplusplus)
extern "C" {
#endif

// Makes every monitor and window report this DPI; 0 goes back to the real DPI (or to
// the environment variable STANDIN_DPI when that is set).
FLUTTER_EXPORT void StandinSetMonitorDpi(UINT dpi);

// Appends one line (without its newline) to the report file named by the environment
// variable STANDIN_UI_REPORT; does nothing when the variable is unset.
FLUTTER_EXPORT void StandinReport(const char* line);

// Reports "engine <id> <what>" for the engine of `registrar`.
FLUTTER_EXPORT void StandinReportForRegistrar(FlutterDesktopPluginRegistrarRef registrar, const char* what);

// Reports a plugin's registration: "engine <id> plugin <library> <registrar key>", or
// "plugin-null-registrar <library>" when the host gave the plugin no registrar.
FLUTTER_EXPORT void StandinReportPlugin(FlutterDesktopPluginRegistrarRef registrar, const char* library);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // STANDINS_FLUTTER_WINDOWS_STANDIN_CONTROL_H_
