// The file_selector_windows plugin's registration with a Flutter engine: file open and save dialogs.
#ifndef FLUTTER_PLUGIN_FILE_SELECTOR_WINDOWS_H_
#define FLUTTER_PLUGIN_FILE_SELECTOR_WINDOWS_H_

#include <flutter_plugin_registrar.h>

#ifdef FLUTTER_PLUGIN_IMPL
#define FLUTTER_PLUGIN_EXPORT __declspec(dllexport)
#else
#define FLUTTER_PLUGIN_EXPORT __declspec(dllimport)
#endif

#if defined(__cplusplus)
extern "C" {
#endif

FLUTTER_PLUGIN_EXPORT void FileSelectorWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // FLUTTER_PLUGIN_FILE_SELECTOR_WINDOWS_H_
