// The screen_retriever plugin's registration with a Flutter engine: information about the screens.
#ifndef FLUTTER_PLUGIN_SCREEN_RETRIEVER_PLUGIN_H_
#define FLUTTER_PLUGIN_SCREEN_RETRIEVER_PLUGIN_H_

#include <flutter_plugin_registrar.h>

#ifdef FLUTTER_PLUGIN_IMPL
#define FLUTTER_PLUGIN_EXPORT __declspec(dllexport)
#else
#define FLUTTER_PLUGIN_EXPORT __declspec(dllimport)
#endif

#if defined(__cplusplus)
extern "C" {
#endif

FLUTTER_PLUGIN_EXPORT void ScreenRetrieverPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // FLUTTER_PLUGIN_SCREEN_RETRIEVER_PLUGIN_H_
