// The Windows registrar of a C++ plugin: the engine's view and the top-level window's
// messages, on top of PluginRegistrar. Get one with
// PluginRegistrarManager::GetInstance()->GetRegistrar<PluginRegistrarWindows>(registrar).
#ifndef FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRAR_WINDOWS_H_
#define FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRAR_WINDOWS_H_

#include <windows.h>

#include <flutter_windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "flutter_view.h"
#include "plugin_registrar.h"

namespace flutter {

// Offered a message of the top-level window; the result to give back if it handled it.
using WindowProcDelegate = std::function<std::optional<LRESULT>(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)>;

class PluginRegistrarWindows : public PluginRegistrar {
 public:
  explicit PluginRegistrarWindows(FlutterDesktopPluginRegistrarRef core_registrar)
      : PluginRegistrar(core_registrar) {
    if (FlutterDesktopViewRef view = FlutterDesktopPluginRegistrarGetView(core_registrar)) {
      implicit_view_ = std::make_unique<FlutterView>(view);
    }
  }

  ~PluginRegistrarWindows() override {
    // Plugins go first, while the view and the delegates they registered still work.
    ClearPlugins();
    if (!window_proc_delegates_.empty()) {
      FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(registrar(), OnTopLevelWindowProc);
    }
    views_.clear();
    implicit_view_.reset();
  }

  PluginRegistrarWindows(const PluginRegistrarWindows&) = delete;
  PluginRegistrarWindows& operator=(const PluginRegistrarWindows&) = delete;

  // The engine's implicit view; null for an engine without one.
  FlutterView* GetView() { return implicit_view_.get(); }

  // The engine's view |view_id|; null when the engine has no such view.
  FlutterView* GetViewById(FlutterViewId view_id) {
    FlutterDesktopViewRef view = FlutterDesktopPluginRegistrarGetViewById(registrar(), view_id);
    if (view == nullptr) return nullptr;
    std::unique_ptr<FlutterView>& wrapper = views_[view];
    if (!wrapper) wrapper = std::make_unique<FlutterView>(view);
    return wrapper.get();
  }

  // Offers the top-level window's messages to |delegate| until it is unregistered. Every
  // delegate sees every message; the first result given back wins. Returns the id for
  // UnregisterTopLevelWindowProcDelegate.
  int RegisterTopLevelWindowProcDelegate(WindowProcDelegate delegate) {
    if (window_proc_delegates_.empty()) {
      FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar(), OnTopLevelWindowProc, this);
    }
    int id = ++last_window_proc_id_;
    window_proc_delegates_.emplace(id, std::move(delegate));
    return id;
  }

  void UnregisterTopLevelWindowProcDelegate(int proc_id) {
    if (window_proc_delegates_.erase(proc_id) != 0 && window_proc_delegates_.empty()) {
      FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(registrar(), OnTopLevelWindowProc);
    }
  }

 private:
  // A delegate may register or unregister delegates while it runs, itself included, so
  // each is looked up afresh and called through a copy; it must not destroy this
  // registrar.
  static bool OnTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, void* user_data,
                                   LRESULT* result) {
    auto* self = static_cast<PluginRegistrarWindows*>(user_data);
    std::optional<LRESULT> handled;
    int previous_id = 0;
    for (auto entry = self->window_proc_delegates_.upper_bound(previous_id);
         entry != self->window_proc_delegates_.end(); entry = self->window_proc_delegates_.upper_bound(previous_id)) {
      previous_id = entry->first;
      WindowProcDelegate delegate = entry->second;
      std::optional<LRESULT> answer = delegate(hwnd, message, wparam, lparam);
      if (answer && !handled) handled = answer;
    }
    if (handled && result != nullptr) *result = *handled;
    return handled.has_value();
  }

  std::unique_ptr<FlutterView> implicit_view_;
  std::map<FlutterDesktopViewRef, std::unique_ptr<FlutterView>> views_;
  std::map<int, WindowProcDelegate> window_proc_delegates_;
  int last_window_proc_id_ = 0;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_PLUGIN_REGISTRAR_WINDOWS_H_
