/*
 * Creates, runs and destroys the engine object behind the embedding API. Creation needs the three
 * bundle paths to exist and a hidden task window; running starts the scripted UI, and only a
 * running engine hands out registrars. Work for the UI is queued under a mutex and announced with
 * one window message per task, so it runs in posting order on the thread that created the engine.
 * Destruction lets plugins clean up first, then removes the windows, then frees the object.
 */
#include "engine.h"

#include <limits>
#include <string>
#include <utility>

#include "bundle_paths.h"
#include "output_streams.h"
#include "report.h"
#include "ui_runner.h"

namespace {

constexpr wchar_t kTaskWindowClass[] = L"StandinFlutterEngine";
constexpr UINT kRunTaskMessage = WM_APP + 1;

int last_engine_id = 0;

std::wstring PathOrEmpty(const wchar_t* path) {
  return path != nullptr ? std::wstring(path) : std::wstring();
}

// Each message runs at most one task, matching the one message posted per task. A window whose
// engine pointer is not stored yet, as during its creation, gets default handling.
LRESULT CALLBACK TaskWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* engine = reinterpret_cast<FlutterDesktopEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (engine != nullptr) {
    if (message == kRunTaskMessage) {
      std::function<void()> task;
      {
        // The lock covers only taking the task out. Holding it while the task runs would deadlock
        // a task that posts another, since the mutex is not recursive.
        std::lock_guard<std::mutex> guard(engine->tasks_lock);
        if (engine->tasks.empty()) {
          return 0;
        }
        task = std::move(engine->tasks.front());
        engine->tasks.pop_front();
      }
      // The task may end the engine, so nothing touches it afterwards.
      task();
      return 0;
    }
    if (message == WM_TIMER) {
      OnUiTimer(engine, wparam);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool RegisterTaskWindowClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // The class outlives the engine that registered it, so a second engine finds it here instead of
  // failing to register it twice.
  if (GetClassInfoExW(EmbeddingModule(), kTaskWindowClass, &existing)) {
    return true;
  }
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = TaskWindowProc;
  window_class.hInstance = EmbeddingModule();
  window_class.lpszClassName = kTaskWindowClass;
  return RegisterClassExW(&window_class) != 0;
}

// A hidden top-level window rather than a message-only one: it is also the first
// parent of the view, which the host then re-parents into its own window.
HWND CreateTaskWindow(FlutterDesktopEngine* engine) {
  if (!RegisterTaskWindowClass()) {
    return nullptr;
  }
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kTaskWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                EmbeddingModule(), nullptr);
  if (window != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
  }
  return window;
}

// Asks for the byte count first, then converts into a string of that size. Passing the explicit
// length keeps a terminator out of the count; the empty case returns early because the conversion
// rejects a length of 0.
std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// Always returns false, so that HasBundle can use it as the right-hand side of `||`: a missing
// part is reported and the check fails in one expression.
bool ReportMissing(const char* what, const std::wstring& path) {
  WriteEmbeddingOutput(EmbeddingStream::kError,
                       std::string("Flutter engine: ") + what + " is missing: " + Utf8(path) + "\n");
  return false;
}

bool HasBundle(const FlutterDesktopEngine& engine) {
  return (IsExistingFolder(engine.assets_path) || ReportMissing("the assets folder", engine.assets_path)) &&
         (IsExistingFile(engine.icu_data_path) || ReportMissing("the ICU data file", engine.icu_data_path)) &&
         (IsExistingFile(engine.aot_library_path) || ReportMissing("the AOT library", engine.aot_library_path));
}

}  // namespace

// Looks up the module by the address of this very function, which gives the DLL rather than the
// host executable. The reference count is left unchanged, so callers have nothing to free.
HINSTANCE EmbeddingModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&EmbeddingModule), &module);
  return module;
}

FlutterDesktopEngine::~FlutterDesktopEngine() {
  {
    // The inner scope ends the guard before the release below, which may delete the messenger
    // together with this mutex.
    std::lock_guard<std::mutex> guard(messenger->lock);
    messenger->engine = nullptr;
  }
  FlutterDesktopMessengerRelease(messenger);
}

void PostEngineTask(FlutterDesktopEngine* engine, std::function<void()> task) {
  std::lock_guard<std::mutex> guard(engine->tasks_lock);
  engine->tasks.push_back(std::move(task));
  PostMessageW(engine->task_window, kRunTaskMessage, 0, 0);
}

void ReportEngine(const FlutterDesktopEngine* engine, std::string_view what) {
  AppendReportLine("engine " + std::to_string(engine->id) + " " + std::string(what));
}

FlutterDesktopEngineRef FlutterDesktopEngineCreate(const FlutterDesktopEngineProperties* properties) {
  if (properties == nullptr) {
    return nullptr;
  }
  auto engine = std::make_unique<FlutterDesktopEngine>();
  engine->assets_path = ResolveAgainstExecutable(PathOrEmpty(properties->assets_path));
  engine->icu_data_path = ResolveAgainstExecutable(PathOrEmpty(properties->icu_data_path));
  engine->aot_library_path = ResolveAgainstExecutable(PathOrEmpty(properties->aot_library_path));
  if (!HasBundle(*engine)) {
    return nullptr;
  }
  if (properties->dart_entrypoint != nullptr) {
    engine->entrypoint = properties->dart_entrypoint;
  }
  for (int i = 0; i < properties->dart_entrypoint_argc && properties->dart_entrypoint_argv != nullptr; ++i) {
    const char* argument = properties->dart_entrypoint_argv[i];
    // A null argument becomes an empty string, so later arguments keep their positions.
    engine->arguments.emplace_back(argument != nullptr ? argument : "");
  }
  engine->task_window = CreateTaskWindow(engine.get());
  if (engine->task_window == nullptr) {
    return nullptr;
  }
  // Numbered only after everything else succeeded: a failed creation uses up no id, and the first
  // engine is 1. The caller now owns the engine until FlutterDesktopEngineDestroy.
  engine->id = ++last_engine_id;
  return engine.release();
}

bool FlutterDesktopEngineRun(FlutterDesktopEngineRef engine, const char* entry_point) {
  if (engine == nullptr || engine->running) {
    return false;
  }
  if (entry_point != nullptr && *entry_point != '\0') {
    engine->entrypoint = entry_point;
  }
  if (!StartUi(engine)) {
    return false;
  }
  // Set only once the UI has started, so a failed start can be tried again.
  engine->running = true;
  return true;
}

bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine) {
  if (engine == nullptr) {
    return true;
  }
  if (engine->running) {
    ReportEngine(engine, "shutdown");
  }
  // Cleared before the destruction handlers run: a handler that asks for a registrar is refused,
  // so the map cannot grow while this loop walks it.
  engine->running = false;
  for (auto& [key, registrar] : engine->registrars) {
    if (registrar->destruction_handler != nullptr) {
      registrar->destruction_handler(registrar.get());
    }
  }
  if (engine->view != nullptr && engine->view->window != nullptr) {
    DestroyWindow(engine->view->window);
    engine->view->window = nullptr;
  }
  // Gone before the engine is freed, since its window procedure uses a raw pointer to it. Windows
  // lets only the creating thread destroy a window, so this call belongs on the thread that
  // created the engine.
  DestroyWindow(engine->task_window);
  delete engine;
  return true;
}

uint64_t FlutterDesktopEngineProcessMessages(FlutterDesktopEngineRef) {
  // Tasks run from the task window's messages, so nothing is ever left for this call.
  return std::numeric_limits<uint64_t>::max();
}

void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine) {
  if (engine != nullptr) {
    ReportEngine(engine, "fonts-reloaded");
  }
}

// A name maps to one registrar for as long as the engine lives: asking twice for the same plugin
// returns the same pointer, though each request is reported. The engine keeps ownership.
FlutterDesktopPluginRegistrarRef FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopEngineRef engine,
                                                                        const char* plugin_name) {
  if (engine == nullptr || plugin_name == nullptr) {
    return nullptr;
  }
  if (!engine->running) {
    ReportEngine(engine, std::string("registrar-refused ") + plugin_name);
    return nullptr;
  }
  ReportEngine(engine, std::string("registrar ") + plugin_name);
  auto found = engine->registrars.find(std::string_view(plugin_name));
  if (found != engine->registrars.end()) {
    return found->second.get();
  }
  auto registrar = std::make_unique<FlutterDesktopPluginRegistrar>();
  registrar->engine = engine;
  registrar->key = plugin_name;
  FlutterDesktopPluginRegistrarRef result = registrar.get();
  engine->registrars.emplace(plugin_name, std::move(registrar));
  return result;
}

FlutterDesktopMessengerRef FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine) {
  return engine != nullptr ? engine->messenger : nullptr;
}

FlutterDesktopTextureRegistrarRef FlutterDesktopEngineGetTextureRegistrar(FlutterDesktopEngineRef engine) {
  return engine != nullptr ? &engine->texture_registrar : nullptr;
}

bool FlutterDesktopEngineProcessExternalWindowMessage(FlutterDesktopEngineRef, HWND, UINT, WPARAM, LPARAM,
                                                      LRESULT*) {
  // The stand-in keeps no state about windows it does not host.
  return false;
}

void FlutterDesktopEngineSetNextFrameCallback(FlutterDesktopEngineRef engine, VoidCallback callback,
                                              void* user_data) {
  if (engine == nullptr) {
    return;
  }
  engine->next_frame_callback = callback;
  engine->next_frame_user_data = user_data;
}
