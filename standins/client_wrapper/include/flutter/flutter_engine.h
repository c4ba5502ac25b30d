// A Flutter engine running a Dart project: its messenger, its plugin registrars, and the
// engine calls a host makes. Must be used on the thread that pumps messages.
#ifndef FLUTTER_CLIENT_WRAPPER_FLUTTER_ENGINE_H_
#define FLUTTER_CLIENT_WRAPPER_FLUTTER_ENGINE_H_

#include <flutter_windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "binary_messenger.h"
#include "dart_project.h"
#include "plugin_registrar.h"
#include "plugin_registry.h"

namespace flutter {

class BinaryMessengerImpl;

class FlutterEngine : public PluginRegistry {
 public:
  // Creates, but does not run, an engine for |project|. On failure the engine is
  // unusable: Run fails and the registrar lookup gives none.
  explicit FlutterEngine(const DartProject& project);

  // Shuts the engine down if it still owns one.
  virtual ~FlutterEngine();

  FlutterEngine(const FlutterEngine&) = delete;
  FlutterEngine& operator=(const FlutterEngine&) = delete;

  // Runs the project's entrypoint. False, with a diagnostic on the standard error
  // stream, if creation failed, the engine ran before, or the embedding could not start
  // it.
  bool Run();

  // Runs the named entrypoint (null or empty: the project's). As Run().
  bool Run(const char* entry_point);

  // Stops the engine and releases it, with every handler set through messenger();
  // afterwards messenger() is null. Does nothing once the engine went to a view
  // controller, which then owns it.
  void ShutDown();

  // Runs the engine's pending work; returns how long until it next needs to run.
  std::chrono::nanoseconds ProcessMessages();

  // Tells the engine that the installed system fonts changed.
  void ReloadSystemFonts();

  // The registrar for a plugin key, owned by the embedding. Null, with a diagnostic on
  // the standard error stream, when there is no engine (creation failed, or it was shut
  // down); the embedding may refuse one too.
  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& plugin_name) override;

  // The messenger for the engine's platform channels; null without an engine.
  BinaryMessenger* messenger();

  // Calls |callback| once, on the UI thread, after the next frame has been rendered. A
  // later call replaces a callback that has not run yet; the callback may set the next
  // one. The engine must not move.
  void SetNextFrameCallback(std::function<void()> callback);

  // Offers a message of a top-level window that hosts no view of this engine. Returns
  // the result if the engine handled it, nothing otherwise.
  std::optional<LRESULT> ProcessExternalWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  friend class FlutterViewController;

  // Hands the embedding's engine over to a view controller, which will own and run
  // it; this object keeps using it but no longer destroys it.
  FlutterDesktopEngineRef RelinquishEngine();

  static void OnNextFrame(void* user_data);

  FlutterDesktopEngineRef engine_ = nullptr;
  std::unique_ptr<BinaryMessengerImpl> messenger_;
  bool owns_engine_ = true;
  bool has_been_run_ = false;
  std::function<void()> next_frame_callback_ = nullptr;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_FLUTTER_ENGINE_H_
