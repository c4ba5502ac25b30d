// The Flutter Windows embedding (flutter_windows.dll): engines, views and view
// controllers, the Windows parts of the plugin registrar, and DPI and stream helpers.
// Everything but the messenger's lock must be called on the thread that pumps messages.
#ifndef EMBEDDING_C_API_FLUTTER_WINDOWS_H_
#define EMBEDDING_C_API_FLUTTER_WINDOWS_H_

#include <dxgi.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#include "flutter_export.h"
#include "flutter_messenger.h"
#include "flutter_plugin_registrar.h"
#include "flutter_texture_registrar.h"

#if defined(__cplusplus)
extern "C" {
#endif

typedef void (*VoidCallback)(void* user_data);

typedef struct FlutterDesktopViewControllerState* FlutterDesktopViewControllerRef;
typedef struct FlutterDesktopView* FlutterDesktopViewRef;
typedef struct FlutterDesktopEngine* FlutterDesktopEngineRef;

// Identifies a view within its engine; the implicit view, the one a view controller
// makes, is 0.
typedef int64_t FlutterDesktopViewId;

// Some SDK generations append fields; an embedding reads only these six.
typedef struct {
  // Relative paths are resolved against the folder of the executable.
  const wchar_t* assets_path;
  const wchar_t* icu_data_path;
  const wchar_t* aot_library_path;
  // Null or empty: the UI's default entrypoint.
  const char* dart_entrypoint;
  int dart_entrypoint_argc;
  const char** dart_entrypoint_argv;
} FlutterDesktopEngineProperties;

// ---- View controller ----

// Takes ownership of |engine| and runs it if it is not running yet, and makes a view of
// |width| x |height| pixels. Null on failure, in which case the engine has been
// destroyed.
FLUTTER_EXPORT FlutterDesktopViewControllerRef
FlutterDesktopViewControllerCreate(int width, int height, FlutterDesktopEngineRef engine);

// Shuts the engine down and destroys the view with its window.
FLUTTER_EXPORT void FlutterDesktopViewControllerDestroy(FlutterDesktopViewControllerRef controller);

// The id of the controller's view: 0, the implicit view.
FLUTTER_EXPORT FlutterDesktopViewId
FlutterDesktopViewControllerGetViewId(FlutterDesktopViewControllerRef controller);

FLUTTER_EXPORT FlutterDesktopEngineRef
FlutterDesktopViewControllerGetEngine(FlutterDesktopViewControllerRef controller);

FLUTTER_EXPORT FlutterDesktopViewRef
FlutterDesktopViewControllerGetView(FlutterDesktopViewControllerRef controller);

// Asks the view to render a frame.
FLUTTER_EXPORT void FlutterDesktopViewControllerForceRedraw(FlutterDesktopViewControllerRef controller);

// Offers a message of the top-level window to the embedding and its plugins. True when
// it was handled, with the value to return in *|result|.
FLUTTER_EXPORT bool FlutterDesktopViewControllerHandleTopLevelWindowProc(
    FlutterDesktopViewControllerRef controller,
    HWND hwnd,
    UINT message,
    WPARAM wparam,
    LPARAM lparam,
    LRESULT* result);

// ---- Engine ----

// Null, with a line on the standard error stream, when the bundle is not complete.
FLUTTER_EXPORT FlutterDesktopEngineRef
FlutterDesktopEngineCreate(const FlutterDesktopEngineProperties* engine_properties);

// Ends an engine that no view controller owns. True when it is gone.
FLUTTER_EXPORT bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine);

// Starts the engine at |entry_point| (null or empty: the one of the properties, or the
// default). False when it cannot start or runs already.
FLUTTER_EXPORT bool FlutterDesktopEngineRun(FlutterDesktopEngineRef engine, const char* entry_point);

// Runs pending work; returns the nanoseconds until it next needs to run.
FLUTTER_EXPORT uint64_t FlutterDesktopEngineProcessMessages(FlutterDesktopEngineRef engine);

FLUTTER_EXPORT void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine);

// The engine's registrar for |plugin_name|, the same one for every call with that name.
FLUTTER_EXPORT FlutterDesktopPluginRegistrarRef
FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopEngineRef engine, const char* plugin_name);

FLUTTER_EXPORT FlutterDesktopMessengerRef FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine);

FLUTTER_EXPORT FlutterDesktopTextureRegistrarRef
FlutterDesktopEngineGetTextureRegistrar(FlutterDesktopEngineRef engine);

// Called once, on the UI thread, after the next frame has been rendered.
FLUTTER_EXPORT void FlutterDesktopEngineSetNextFrameCallback(FlutterDesktopEngineRef engine,
                                                             VoidCallback callback,
                                                             void* user_data);

// Offers a message of a top-level window that hosts no view of the engine. True when
// the engine handled it, with the value to return in *|result|.
FLUTTER_EXPORT bool FlutterDesktopEngineProcessExternalWindowMessage(FlutterDesktopEngineRef engine,
                                                                     HWND hwnd,
                                                                     UINT message,
                                                                     WPARAM wparam,
                                                                     LPARAM lparam,
                                                                     LRESULT* result);

// ---- View ----

// The view's child window.
FLUTTER_EXPORT HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view);

// The graphics adapter the view renders with; null when it has none.
FLUTTER_EXPORT IDXGIAdapter* FlutterDesktopViewGetGraphicsAdapter(FlutterDesktopViewRef view);

// ---- Plugin registrar, Windows parts ----

typedef bool (*FlutterDesktopWindowProcCallback)(HWND hwnd,
                                                 UINT message,
                                                 WPARAM wparam,
                                                 LPARAM lparam,
                                                 void* user_data,
                                                 LRESULT* result);

// The implicit view of the registrar's engine; null for an engine without one.
FLUTTER_EXPORT FlutterDesktopViewRef
FlutterDesktopPluginRegistrarGetView(FlutterDesktopPluginRegistrarRef registrar);

// The view |view_id| of the registrar's engine; null when there is no such view.
FLUTTER_EXPORT FlutterDesktopViewRef
FlutterDesktopPluginRegistrarGetViewById(FlutterDesktopPluginRegistrarRef registrar,
                                         FlutterDesktopViewId view_id);

// Adds |delegate|, which is offered the top-level window's messages; registering the
// same function again only replaces its |user_data|.
FLUTTER_EXPORT void FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar,
    FlutterDesktopWindowProcCallback delegate,
    void* user_data);

FLUTTER_EXPORT void FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar,
    FlutterDesktopWindowProcCallback delegate);

// ---- Helpers ----

// 96 is 100 %.
FLUTTER_EXPORT UINT FlutterDesktopGetDpiForHWND(HWND hwnd);
FLUTTER_EXPORT UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor);

// Re-binds the embedding's own output after the process's standard streams were reopened.
FLUTTER_EXPORT void FlutterDesktopResyncOutputStreams(void);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // EMBEDDING_C_API_FLUTTER_WINDOWS_H_
