// The uni_links_desktop plugin's registration with a Flutter engine: links of the application's URL scheme.
#ifndef FLUTTER_PLUGIN_UNI_LINKS_DESKTOP_PLUGIN_H_
#define FLUTTER_PLUGIN_UNI_LINKS_DESKTOP_PLUGIN_H_

#include <windows.h>

#include <flutter_plugin_registrar.h>

#ifdef FLUTTER_PLUGIN_IMPL
#define FLUTTER_PLUGIN_EXPORT __declspec(dllexport)
#else
#define FLUTTER_PLUGIN_EXPORT __declspec(dllimport)
#endif

#if defined(__cplusplus)
extern "C" {
#endif

FLUTTER_PLUGIN_EXPORT void UniLinksDesktopPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);

// Hands this process's link (its first command-line argument) to the plugin in the
// process that owns |hwnd|, which passes it on to the UI while the UI listens.
FLUTTER_PLUGIN_EXPORT void DispatchToUniLinksDesktop(HWND hwnd);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // FLUTTER_PLUGIN_UNI_LINKS_DESKTOP_PLUGIN_H_
