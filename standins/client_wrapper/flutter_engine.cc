/*
 * Wraps one engine of the embedding: creates it from a project's paths and arguments, lets it be
 * started once, and forwards messages, fonts, plugin registrars and frame callbacks to it. A null
 * engine_ marks a failed creation or a finished shutdown, and methods check it before they call
 * the embedding. Destruction goes through ShutDown, which acts only while the wrapper owns the
 * engine; RelinquishEngine gives that ownership up.
 */
#include "include/flutter/flutter_engine.h"

#include <iostream>
#include <utility>
#include <vector>

#include "binary_messenger_impl.h"

namespace flutter {

FlutterEngine::FlutterEngine(const DartProject& project) {
  const std::vector<std::string>& entrypoint_arguments = project.dart_entrypoint_arguments();
  std::vector<const char*> arguments;
  arguments.reserve(entrypoint_arguments.size());
  // These pointers borrow from the project's strings, and the array itself is a local, so both are
  // good only during this constructor.
  for (const std::string& argument : entrypoint_arguments) arguments.push_back(argument.c_str());

  // Exactly the six fields this generation has; the entrypoint goes as given, the empty
  // one as an empty string.
  FlutterDesktopEngineProperties properties = {};
  properties.assets_path = project.assets_path().c_str();
  properties.icu_data_path = project.icu_data_path().c_str();
  properties.aot_library_path = project.aot_library_path().c_str();
  properties.dart_entrypoint = project.dart_entrypoint().c_str();
  properties.dart_entrypoint_argc = static_cast<int>(arguments.size());
  properties.dart_entrypoint_argv = arguments.empty() ? nullptr : arguments.data();

  engine_ = FlutterDesktopEngineCreate(&properties);
  if (engine_) messenger_ = std::make_unique<BinaryMessengerImpl>(FlutterDesktopEngineGetMessenger(engine_));
}

FlutterEngine::~FlutterEngine() { ShutDown(); }

bool FlutterEngine::Run() { return Run(nullptr); }

bool FlutterEngine::Run(const char* entry_point) {
  if (!engine_) {
    std::cerr << "Cannot run an engine that failed creation." << std::endl;
    return false;
  }
  if (has_been_run_) {
    std::cerr << "Cannot run an engine more than once." << std::endl;
    return false;
  }
  // A null and an empty entry point both go on as null.
  bool started = FlutterDesktopEngineRun(engine_, entry_point && *entry_point ? entry_point : nullptr);
  if (!started) std::cerr << "Failed to start engine." << std::endl;
  // Set after a failed start as well, so an engine gets one attempt and a second Run is refused.
  has_been_run_ = true;
  return started;
}

void FlutterEngine::ShutDown() {
  if (!engine_ || !owns_engine_) return;
  // The engine goes before the messenger, because the embedding holds addresses of the messenger's
  // handler entries. Clearing engine_ makes a repeated call, such as the destructor's, do nothing.
  // A pending frame callback is discarded uncalled.
  FlutterDesktopEngineDestroy(engine_);
  engine_ = nullptr;
  messenger_.reset();
  next_frame_callback_ = nullptr;
}

std::chrono::nanoseconds FlutterEngine::ProcessMessages() {
  if (!engine_) return std::chrono::nanoseconds(0);
  return std::chrono::nanoseconds(FlutterDesktopEngineProcessMessages(engine_));
}

void FlutterEngine::ReloadSystemFonts() {
  if (engine_) FlutterDesktopEngineReloadSystemFonts(engine_);
}

FlutterDesktopPluginRegistrarRef FlutterEngine::GetRegistrarForPlugin(const std::string& plugin_name) {
  if (!engine_) {
    std::cerr << "Cannot get plugin registrar on an engine that isn't running; call Run first." << std::endl;
    return nullptr;
  }
  return FlutterDesktopEngineGetPluginRegistrar(engine_, plugin_name.c_str());
}

BinaryMessenger* FlutterEngine::messenger() { return messenger_.get(); }

void FlutterEngine::SetNextFrameCallback(std::function<void()> callback) {
  // One slot: a new callback replaces one that has not run yet, and an empty one cancels it, since
  // OnNextFrame then finds nothing to call.
  next_frame_callback_ = std::move(callback);
  if (engine_ && next_frame_callback_) {
    FlutterDesktopEngineSetNextFrameCallback(engine_, &FlutterEngine::OnNextFrame, this);
  }
}

std::optional<LRESULT> FlutterEngine::ProcessExternalWindowMessage(HWND hwnd,
                                                                   UINT message,
                                                                   WPARAM wparam,
                                                                   LPARAM lparam) {
  LRESULT result = 0;
  // The result counts only when the embedding returns true; otherwise the empty optional tells the
  // caller that the message was not handled.
  if (engine_ && FlutterDesktopEngineProcessExternalWindowMessage(engine_, hwnd, message, wparam, lparam, &result)) {
    return result;
  }
  return std::nullopt;
}

void FlutterEngine::OnNextFrame(void* user_data) {
  auto* self = static_cast<FlutterEngine*>(user_data);
  // Taken out first, so that the callback may set the next one.
  std::function<void()> callback = std::move(self->next_frame_callback_);
  self->next_frame_callback_ = nullptr;
  if (callback) callback();
}

FlutterDesktopEngineRef FlutterEngine::RelinquishEngine() {
  // engine_ stays set, so the wrapper keeps forwarding calls, but ShutDown and the destructor now
  // leave the engine to its new owner.
  owns_engine_ = false;
  return engine_;
}

}  // namespace flutter
