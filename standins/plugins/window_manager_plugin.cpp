/*
 * Lets the UI show, hide or close the top-level window around the engine's view. Registration sets
 * a handler on the window channel; each call then looks the window up afresh, acts on it and
 * answers through its result exactly once.
 */
#include <windows.h>

#include <memory>

#include <flutter/method_channel.h>
#include <flutter/standard_method_codec.h>
#include <plugin_registrants.h>

#include "plugin_support.h"
#include "standins/flutter_windows/ui_channels.h"

namespace {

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
  // Checked before the window is looked up, so an unknown method gets the same answer with or
  // without a view.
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
  // For a close this means only that the message was posted, not that the window has gone.
  result->Success();
}

}  // namespace

void WindowManagerPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  if (registrar == nullptr) {
    ReportNullRegistrar("window_manager_plugin");
    return;
  }
  ReportRegistration(registrar, "window_manager_plugin");
  flutter::PluginRegistrarWindows* wrapper = WrapperRegistrar(registrar);
  flutter::MethodChannel<flutter::EncodableValue> channel(wrapper->messenger(), kWindowManagerChannel,
                                                          &flutter::StandardMethodCodec::GetInstance());
  // The messenger keeps the handler after this local channel is gone, so the captured wrapper must
  // stay valid for as long as calls can arrive.
  channel.SetMethodCallHandler([wrapper](const auto& call, Result result) {
    HandleWindowCall(wrapper, call, std::move(result));
  });
}
