// A Flutter engine running the application bundle: its messenger, its plugin
// registrars, and the few engine calls the host makes.
#ifndef FLUTTER_FLUTTER_ENGINE_H_
#define FLUTTER_FLUTTER_ENGINE_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <flutter_windows.h>

#include "binary_messenger.h"
#include "launcher/app_bundle.h"
#include "plugin_registry.h"

namespace flutter {

class BinaryMessengerImpl;

class FlutterEngine : public PluginRegistry {
 public:
  // Creates, but does not run, an engine for the bundle. An empty entrypoint name runs
  // the UI's default entrypoint. On failure the engine is unusable: Run fails and
  // messenger() is null.
  explicit FlutterEngine(const AppBundle& project);

  // Shuts the engine down if it still owns one.
  ~FlutterEngine() override;

  FlutterEngine(const FlutterEngine&) = delete;
  FlutterEngine& operator=(const FlutterEngine&) = delete;

  // Runs the bundle's entrypoint. False if creation failed, the engine already ran, or
  // the embedding could not start it.
  bool Run();

  // Runs the named entrypoint (null or empty: the bundle's). As Run().
  bool Run(const char* entry_point);

  // Stops the engine and releases it, with every handler set through messenger();
  // afterwards messenger() is null. Does nothing once the engine went to a view
  // controller, which then owns it.
  void ShutDown();

  // Runs the engine's pending work; returns how long until it next needs to run.
  std::chrono::nanoseconds ProcessMessages();

  // Tells the engine that the installed system fonts changed.
  void ReloadSystemFonts();

  // The registrar for a plugin key. Null, with a diagnostic on the standard error
  // stream, while the engine is not running.
  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& plugin_name) override;

  // The messenger for the engine's platform channels; null without an engine.
  BinaryMessenger* messenger();

  // Calls callback once, on the UI thread, after the next frame has been rendered.
  // A later call replaces a callback that has not run yet. The engine must not move.
  void SetNextFrameCallback(std::function<void()> callback);

 private:
  friend class FlutterViewController;

  // Hands the embedding's engine over to a view controller, which will own and run
  // it; this object keeps using it but no longer destroys it.
  FlutterDesktopEngineRef RelinquishEngine();

  // Called by the view controller once the embedding started the engine.
  void MarkRunning() { running_ = true; }

  static void OnNextFrame(void* user_data);

  FlutterDesktopEngineRef engine_ = nullptr;
  std::unique_ptr<BinaryMessengerImpl> messenger_;
  bool owns_engine_ = true;
  bool running_ = false;
  std::function<void()> next_frame_callback_;
};

}  // namespace flutter

#endif  // FLUTTER_FLUTTER_ENGINE_H_
