// A stand-in of the desktop_drop plugin: as the package does, it registers an OLE drop
// target on the engine's view, which tells the UI on "desktop_drop" what is dragged over the
// view and dropped on it. Calls of the UI are answered as not implemented.
#include "include/desktop_drop/desktop_drop_plugin.h"

#include <windows.h>
#include <ole2.h>

#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <memory>

#include "drop_target.h"

namespace {

constexpr char kLibrary[] = "desktop_drop_plugin";
constexpr char kChannel[] = "desktop_drop";

// One engine's drop plugin: its channel and the drop target registered on the view, which
// go with the engine, before its view.
class DropPlugin : public flutter::Plugin {
 public:
  DropPlugin(flutter::PluginRegistrarWindows* wrapper, HWND view)
      : view(view), channel(wrapper->messenger(), kChannel, &flutter::StandardMethodCodec::GetInstance()) {
    channel.SetMethodCallHandler([](const flutter::MethodCall<flutter::EncodableValue>&,
                                    std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
      result->NotImplemented();
    });
    // Drag and drop needs OLE on this thread; the host may have started COM alone.
    if (view == nullptr || FAILED(OleInitialize(nullptr))) return;
    ole_started = true;
    target = new DropTarget(view, &channel);
    if (FAILED(RegisterDragDrop(view, target))) {
      target->Release();
      target = nullptr;
    }
  }

  ~DropPlugin() override {
    if (target != nullptr) {
      RevokeDragDrop(view);
      target->Release();
    }
    if (ole_started) OleUninitialize();
  }

 private:
  HWND view;
  flutter::MethodChannel<flutter::EncodableValue> channel;
  DropTarget* target = nullptr;
  bool ole_started = false;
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

void DesktopDropPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  ReportRegistration(registrar);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* wrapper =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  flutter::FlutterView* view = wrapper->GetView();
  wrapper->AddPlugin(std::make_unique<DropPlugin>(wrapper, view != nullptr ? view->GetNativeWindow() : nullptr));
}
