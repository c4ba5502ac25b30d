// A stand-in of the window_manager plugin: the UI shows, hides and closes the top-level
// window that holds the engine's view.
#include "include/window_manager/window_manager_plugin.h"

#include <windows.h>

#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <memory>

namespace {

constexpr char kLibrary[] = "window_manager_plugin";
constexpr char kChannel[] = "window_manager";

using Result = std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>>;

// The top-level window that holds the engine's view; null without a view.
HWND TopLevelWindowOf(flutter::PluginRegistrarWindows* registrar) {
  flutter::FlutterView* view = registrar->GetView();
  HWND view_window = view != nullptr ? view->GetNativeWindow() : nullptr;
  return view_window != nullptr ? GetAncestor(view_window, GA_ROOT) : nullptr;
}

void HandleWindowCall(flutter::PluginRegistrarWindows* registrar,
                      const flutter::MethodCall<flutter::EncodableValue>& call, Result result) {
  const std::string& method = call.method_name();
  if (method != "show" && method != "hide" && method != "close") {
    result->NotImplemented();
    return;
  }
  HWND window = TopLevelWindowOf(registrar);
  if (window == nullptr) {
    result->Error("no-window", "The engine has no view.");
    return;
  }
  if (method == "show") {
    ShowWindow(window, SW_SHOW);
  } else if (method == "hide") {
    ShowWindow(window, SW_HIDE);
  } else {
    // Posted: the host ends this engine when its window closes.
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  result->Success();
}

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
  flutter::MethodChannel<flutter::EncodableValue> channel(wrapper->messenger(), kChannel,
                                                          &flutter::StandardMethodCodec::GetInstance());
  channel.SetMethodCallHandler([wrapper](const auto& call, Result result) {
    HandleWindowCall(wrapper, call, std::move(result));
  });
}
