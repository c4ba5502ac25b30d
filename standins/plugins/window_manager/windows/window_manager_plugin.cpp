// A stand-in of the window_manager plugin: as the package does, it learns the top-level
// window that holds the engine's view when the UI calls ensureInitialized, and only then
// shows, hides or closes it, and tells the UI what happens to it (onEvent).
#include "include/window_manager/window_manager_plugin.h"

#include <windows.h>

#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr char kLibrary[] = "window_manager_plugin";
constexpr char kChannel[] = "window_manager";
constexpr char kEventMethod[] = "onEvent";

using Value = flutter::EncodableValue;
using Result = std::unique_ptr<flutter::MethodResult<Value>>;

// The package's name for what a message of the top-level window means to the UI; null for
// messages it does not tell.
const char* EventNameOf(UINT message, WPARAM wparam) {
  switch (message) {
    case WM_ACTIVATE:
      return LOWORD(wparam) == WA_INACTIVE ? "blur" : "focus";
    case WM_MOVE:
      return "move";
    case WM_SIZE:
      return wparam == SIZE_MAXIMIZED ? "maximize" : wparam == SIZE_MINIMIZED ? "minimize" : "resize";
    case WM_CLOSE:
      return "close";
    default:
      return nullptr;
  }
}

void ShowHideOrClose(HWND window, const std::string& method) {
  if (method == "show") {
    ShowWindow(window, SW_SHOW);
  } else if (method == "hide") {
    ShowWindow(window, SW_HIDE);
  } else {
    // Posted: the host ends this engine when its window closes.
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

// One engine's window manager: the window it learnt, and the channel it tells the UI on.
class WindowManager : public flutter::Plugin {
 public:
  explicit WindowManager(flutter::PluginRegistrarWindows* wrapper)
      : wrapper(wrapper), channel(wrapper->messenger(), kChannel, &flutter::StandardMethodCodec::GetInstance()) {
    channel.SetMethodCallHandler(
        [this](const flutter::MethodCall<Value>& call, Result result) { HandleCall(call, std::move(result)); });
    delegate_id = wrapper->RegisterTopLevelWindowProcDelegate(
        [this](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
          const char* event = native_window != nullptr ? EventNameOf(message, wparam) : nullptr;
          if (event != nullptr) {
            channel.InvokeMethod(kEventMethod, std::make_unique<Value>(flutter::EncodableMap{
                                                   {Value("eventName"), Value(std::string(event))}}));
          }
          return std::nullopt;
        });
  }

  ~WindowManager() override { wrapper->UnregisterTopLevelWindowProcDelegate(delegate_id); }

 private:
  void HandleCall(const flutter::MethodCall<Value>& call, Result result) {
    const std::string& method = call.method_name();
    if (method == "ensureInitialized") {
      flutter::FlutterView* view = wrapper->GetView();
      HWND view_window = view != nullptr ? view->GetNativeWindow() : nullptr;
      if (view_window == nullptr) {
        result->Error("no-window", "The engine has no view.");
        return;
      }
      native_window = GetAncestor(view_window, GA_ROOT);
      result->Success();
    } else if (method == "waitUntilReadyToShow") {
      result->Success();
    } else if (method == "isVisible") {
      result->Success(Value(native_window != nullptr && IsWindowVisible(native_window) != FALSE));
    } else if (method == "show" || method == "hide" || method == "close") {
      // Before ensureInitialized the package knows no window: the call does nothing.
      if (native_window != nullptr) ShowHideOrClose(native_window, method);
      result->Success();
    } else {
      result->NotImplemented();
    }
  }

  flutter::PluginRegistrarWindows* wrapper;
  flutter::MethodChannel<Value> channel;
  HWND native_window = nullptr;
  int delegate_id = 0;
};

// Reports the registration through the stand-in engine, which has this control; a real
// engine has none, and nothing is reported.
void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar) {
  using ReportFunction = void (*)(FlutterDesktopPluginRegistrarRef, const char*);
  HMODULE engine = GetModuleHandleW(L"flutter_windows.dll");
  auto report = reinterpret_cast<ReportFunction>(
      reinterpret_cast<void (*)()>(engine != nullptr ? GetProcAddress(engine, "StandinReportPlugin") : nullptr));
  if (report != nullptr) report(registrar, kLibrary);
}

}  // namespace

void WindowManagerPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  ReportRegistration(registrar);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* wrapper =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  wrapper->AddPlugin(std::make_unique<WindowManager>(wrapper));
}
