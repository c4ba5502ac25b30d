// The native plugins' exports: one registration function per plugin library, plus the
// multi-window plugin's window-created hook and the link plugin's hand-over.
#ifndef EMBEDDING_PLUGIN_REGISTRANTS_H_
#define EMBEDDING_PLUGIN_REGISTRANTS_H_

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

// desktop_drop_plugin.dll
FLUTTER_PLUGIN_EXPORT void DesktopDropPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// desktop_multi_window_plugin.dll
FLUTTER_PLUGIN_EXPORT void DesktopMultiWindowPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// file_selector_windows_plugin.dll
FLUTTER_PLUGIN_EXPORT void FileSelectorWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// corbelin_plugin.dll
FLUTTER_PLUGIN_EXPORT void CorbelinPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// darnstep_plugin.dll
FLUTTER_PLUGIN_EXPORT void DarnstepPluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// screen_retriever_plugin.dll
FLUTTER_PLUGIN_EXPORT void ScreenRetrieverPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// velmora_plugin.dll
FLUTTER_PLUGIN_EXPORT void VelmoraPluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// uni_links_desktop_plugin.dll
FLUTTER_PLUGIN_EXPORT void UniLinksDesktopPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// url_launcher_windows_plugin.dll
FLUTTER_PLUGIN_EXPORT void UrlLauncherWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// window_manager_plugin.dll
FLUTTER_PLUGIN_EXPORT void WindowManagerPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);
// window_size_plugin.dll
FLUTTER_PLUGIN_EXPORT void WindowSizePluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);

// desktop_multi_window_plugin.dll: called once for every secondary window, after its
// view controller (a flutter::FlutterViewController*) exists.
typedef void (*WindowCreatedCallback)(void* flutter_view_controller);
FLUTTER_PLUGIN_EXPORT void DesktopMultiWindowSetWindowCreatedCallback(WindowCreatedCallback callback);

// uni_links_desktop_plugin.dll: hands this process's launch to the process that owns hwnd.
FLUTTER_PLUGIN_EXPORT void DispatchToUniLinksDesktop(HWND hwnd);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // EMBEDDING_PLUGIN_REGISTRANTS_H_
