// The stand-in engine: what one FlutterDesktopEngineRef holds (its bundle, the scripted
// UI's state, registrars, channel handlers and the window that runs its posted tasks),
// and the few operations the other parts of the DLL share.
#ifndef STANDINS_FLUTTER_WINDOWS_ENGINE_H_
#define STANDINS_FLUTTER_WINDOWS_ENGINE_H_

#include <windows.h>

#include <cstdint>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <flutter_windows.h>

#include "ui_script.h"

// Reference-counted, so that replies held past their engine find it unavailable instead
// of a freed engine. The engine holds one reference.
struct FlutterDesktopMessenger {
  explicit FlutterDesktopMessenger(FlutterDesktopEngine* owner) : engine(owner) {}

  // Null once the engine is gone; changed only under `lock`.
  FlutterDesktopEngine* engine;
  std::atomic<int> references{1};
  std::mutex lock;
};

// One message from the UI to a host handler, waiting for its single response.
struct _FlutterPlatformMessageResponseHandle {
  std::string channel;
  std::string method;
  bool is_plain_message = false;  // of a basic message channel: no method, no envelope
  bool continues_script = false;
};

struct FlutterDesktopPluginRegistrar {
  FlutterDesktopEngine* engine;
  std::string key;
  FlutterDesktopOnPluginRegistrarDestroyed destruction_handler = nullptr;
};

struct FlutterDesktopTextureRegistrar {
  FlutterDesktopEngine* engine;
  std::map<int64_t, FlutterDesktopTextureInfo> textures;
  int64_t last_id = 0;
};

struct FlutterDesktopView {
  HWND window = nullptr;
  FlutterDesktopEngine* engine = nullptr;
};

struct FlutterDesktopViewControllerState {
  FlutterDesktopEngine* engine = nullptr;
  FlutterDesktopView view;
};

// The scripted UI's progress.
struct UiState {
  UiScript script;
  bool runs_script = false;
  size_t next_step = 0;
  bool first_frame_due = false;
  bool first_frame_rendered = false;
  uint32_t forced_redraws = 0;
  bool view_squeezed = false;  // the view's width went to 0 and has not come back yet
};

struct FlutterDesktopEngine {
  struct Handler {
    FlutterDesktopMessageCallback callback;
    void* user_data;
  };
  struct WindowProcDelegate {
    FlutterDesktopWindowProcCallback callback;
    void* user_data;
  };

  FlutterDesktopEngine() = default;
  // Leaves the messenger unavailable to those who still hold it.
  ~FlutterDesktopEngine();
  FlutterDesktopEngine(const FlutterDesktopEngine&) = delete;
  FlutterDesktopEngine& operator=(const FlutterDesktopEngine&) = delete;

  int id = 0;
  std::wstring assets_path;
  std::wstring icu_data_path;
  std::wstring aot_library_path;
  std::string entrypoint;
  std::vector<std::string> arguments;
  bool running = false;

  HWND task_window = nullptr;
  // Tasks may be posted from any thread (a reply sent under the messenger's lock).
  std::mutex tasks_lock;
  std::deque<std::function<void()>> tasks;

  FlutterDesktopMessenger* messenger = new FlutterDesktopMessenger(this);
  FlutterDesktopTextureRegistrar texture_registrar{this, {}, 0};
  std::map<std::string, Handler, std::less<>> handlers;
  std::map<const FlutterDesktopMessageResponseHandle*, std::unique_ptr<FlutterDesktopMessageResponseHandle>>
      pending_responses;
  std::map<std::string, std::unique_ptr<FlutterDesktopPluginRegistrar>, std::less<>> registrars;
  std::vector<WindowProcDelegate> window_proc_delegates;

  VoidCallback next_frame_callback = nullptr;
  void* next_frame_user_data = nullptr;
  FlutterDesktopView* view = nullptr;  // owned by the view controller, when there is one

  UiState ui;
};

// The view a view controller makes; the stand-in has no other.
inline constexpr FlutterDesktopViewId kImplicitViewId = 0;

// Timers of an engine's task window.
inline constexpr UINT_PTR kFirstFrameTimer = 1;
inline constexpr UINT_PTR kScriptWaitTimer = 2;

// Runs `task` later on the UI thread, from the engine's task window; never inside the
// caller. Tasks still queued when the engine goes are dropped. Any thread may post while
// the engine lives.
void PostEngineTask(FlutterDesktopEngine* engine, std::function<void()> task);

// Appends "engine <id> <what>" to the UI's report.
void ReportEngine(const FlutterDesktopEngine* engine, std::string_view what);

// The module handle of this DLL, for its window classes.
HINSTANCE EmbeddingModule();

#endif  // STANDINS_FLUTTER_WINDOWS_ENGINE_H_
