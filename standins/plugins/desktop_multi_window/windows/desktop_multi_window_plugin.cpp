// A stand-in of the desktop_multi_window plugin: the UI opens secondary top-level windows,
// each with a Flutter engine and view of its own, and the host learns of each one through
// the window-created callback.
#include "include/desktop_multi_window/desktop_multi_window_plugin.h"

#include <windows.h>

#include <flutter/dart_project.h>
#include <flutter/flutter_view_controller.h>
#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kLibrary[] = "desktop_multi_window_plugin";
constexpr char kChannel[] = "desktop_multi_window";
// Opens a secondary window and answers its id.
constexpr char kCreateWindowMethod[] = "createWindow";
// The first entrypoint argument of a secondary window's engine.
constexpr char kMultiWindowArgument[] = "multi_window";
constexpr wchar_t kSecondaryWindowClass[] = L"StandinMultiWindow";
constexpr wchar_t kSecondaryWindowTitle[] = L"Secondary window";
// Outer size, frame and title bar included; the view gets the smaller client area.
constexpr int kSecondaryWidth = 640;
constexpr int kSecondaryHeight = 480;

// A report control of the stand-in engine; null beside a real engine, which has none.
template <typename Function>
Function StandinControl(const char* name) {
  HMODULE engine = GetModuleHandleW(L"flutter_windows.dll");
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(engine != nullptr ? GetProcAddress(engine, name) : nullptr));
}

void ReportLine(const char* line) {
  auto report = StandinControl<void (*)(const char*)>("StandinReport");
  if (report != nullptr) report(line);
}

void ReportForRegistrar(FlutterDesktopPluginRegistrarRef registrar, const char* what) {
  auto report = StandinControl<void (*)(FlutterDesktopPluginRegistrarRef, const char*)>("StandinReportForRegistrar");
  if (report != nullptr) report(registrar, what);
}

using Result = std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>>;

// The controller owns the window's engine and view. It is null while WM_DESTROY tears it down with
// the entry still in the map, so it is checked before use.
struct SecondaryWindow {
  HWND frame = nullptr;
  std::unique_ptr<flutter::FlutterViewController> controller;
};

WindowCreatedCallback window_created_callback = nullptr;
// Id of the latest window that opened successfully; the first gets 1, and ids are not reused.
int64_t last_window_id = 0;
// Never destroyed: at process exit the engines they hold may be gone already.
std::map<HWND, std::unique_ptr<SecondaryWindow>>& secondary_windows = *new std::map<HWND, std::unique_ptr<SecondaryWindow>>;

// Finds the module that contains this function's own address, which is the plugin's DLL and not
// the host's executable. The reference count is left alone, so there is nothing to release.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// Looks the frame up in secondary_windows; until CreateSecondaryWindow has added the entry,
// messages skip the controller. After that the controller sees each message first, and one it
// handles ends there without reaching the switch.
LRESULT CALLBACK SecondaryWindowProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = secondary_windows.find(frame);
  SecondaryWindow* window = found != secondary_windows.end() ? found->second.get() : nullptr;
  if (window != nullptr && window->controller) {
    if (std::optional<LRESULT> handled = window->controller->HandleTopLevelWindowProc(frame, message, wparam, lparam)) {
      return *handled;
    }
  }
  switch (message) {
    case WM_SIZE:
      if (window != nullptr && window->controller && window->controller->view()) {
        // The view is a child window and does not follow its parent's size by itself; lparam holds
        // the new client width and height.
        MoveWindow(window->controller->view()->GetNativeWindow(), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      }
      return 0;
    case WM_DESTROY:
      // Ends the engine with the window; the entry goes last, nothing touches it after.
      if (found != secondary_windows.end()) {
        // reset() clears the pointer before it deletes the controller, so messages that arrive
        // during the teardown find the entry but no controller to call.
        window->controller.reset();
        secondary_windows.erase(found);
      }
      return 0;
    default:
      return DefWindowProcW(frame, message, wparam, lparam);
  }
}

bool RegisterSecondaryWindowClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(ThisModule(), kSecondaryWindowClass, &existing)) {
    return true;
  }
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = SecondaryWindowProc;
  window_class.hInstance = ThisModule();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kSecondaryWindowClass;
  return RegisterClassExW(&window_class) != 0;
}

// Copies the handles first: DestroyWindow sends WM_DESTROY before it returns, and that erases the
// map entry a direct loop would be standing on.
void DestroyAllSecondaryWindows() {
  std::vector<HWND> frames;
  for (const auto& [frame, window] : secondary_windows) {
    frames.push_back(frame);
  }
  for (HWND frame : frames) {
    DestroyWindow(frame);
  }
}

// Builds the frame first, then an engine and view sized to its client area, and answers result
// once on each path. The map takes over the controller only after both exist.
void CreateSecondaryWindow(FlutterDesktopPluginRegistrarRef registrar, const flutter::EncodableValue* arguments,
                           Result result) {
  int64_t id = last_window_id + 1;
  HWND frame = RegisterSecondaryWindowClass()
                   ? CreateWindowExW(0, kSecondaryWindowClass, kSecondaryWindowTitle, WS_OVERLAPPEDWINDOW,
                                     CW_USEDEFAULT, CW_USEDEFAULT, kSecondaryWidth, kSecondaryHeight, nullptr,
                                     nullptr, ThisModule(), nullptr)
                   : nullptr;
  if (frame == nullptr) {
    result->Error("create-failed", "The secondary window could not be created.");
    return;
  }
  const std::string* text = arguments != nullptr ? std::get_if<std::string>(arguments) : nullptr;
  flutter::DartProject project(L"data");
  // The new engine learns its role from these arguments: for the third window, "multi_window", "3"
  // and the caller's string, or an empty string when the call passed none or another type.
  project.set_dart_entrypoint_arguments({kMultiWindowArgument, std::to_string(id), text != nullptr ? *text : ""});
  RECT client{};
  GetClientRect(frame, &client);
  auto controller =
      std::make_unique<flutter::FlutterViewController>(client.right - client.left, client.bottom - client.top, project);
  if (!controller->view()) {
    DestroyWindow(frame);
    result->Error("create-failed", "The secondary window's engine did not start.");
    return;
  }
  // Stored only now, so a failed attempt uses up no id: after windows 1 and 2, a failed third try
  // leaves 3 for the next.
  last_window_id = id;
  HWND view = controller->view()->GetNativeWindow();
  SetParent(view, frame);
  // Sized by hand, since a WM_SIZE sent before the map entry exists does not reach the view.
  MoveWindow(view, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
  auto window = std::make_unique<SecondaryWindow>();
  window->frame = frame;
  window->controller = std::move(controller);
  flutter::FlutterViewController* created = window->controller.get();
  // Added before ShowWindow, so the messages that showing the frame sends already reach the
  // controller.
  secondary_windows.emplace(frame, std::move(window));
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  ReportForRegistrar(registrar, ("window-created " + std::to_string(id)).c_str());
  if (window_created_callback != nullptr) {
    // Lends the pointer: the map keeps ownership, and the controller dies with the window. The
    // callback runs before the UI gets its answer.
    window_created_callback(created);
  }
  result->Success(flutter::EncodableValue(id));
}

// Kept by the registrar of the engine that opened the windows: secondary windows live no
// longer than that engine.
class SecondaryWindowsOwner : public flutter::Plugin {
 public:
  ~SecondaryWindowsOwner() override { DestroyAllSecondaryWindows(); }
};

}  // namespace

void DesktopMultiWindowPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  // Reported before the null check, so a call without a registrar is passed on too.
  auto report = StandinControl<void (*)(FlutterDesktopPluginRegistrarRef, const char*)>("StandinReportPlugin");
  if (report != nullptr) report(registrar, kLibrary);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* wrapper =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  // The channel object is only needed to install the handler, which the messenger keeps after this
  // local is gone.
  flutter::MethodChannel<flutter::EncodableValue> channel(wrapper->messenger(), kChannel,
                                                          &flutter::StandardMethodCodec::GetInstance());
  channel.SetMethodCallHandler([registrar](const flutter::MethodCall<flutter::EncodableValue>& call, Result result) {
    if (call.method_name() == kCreateWindowMethod) {
      CreateSecondaryWindow(registrar, call.arguments(), std::move(result));
    } else {
      result->NotImplemented();
    }
  });
  wrapper->AddPlugin(std::make_unique<SecondaryWindowsOwner>());
}

// Replaces the earlier callback for the whole process, and null clears it. Windows already open
// are not announced to a new one.
void DesktopMultiWindowSetWindowCreatedCallback(WindowCreatedCallback callback) {
  window_created_callback = callback;
  ReportLine(callback != nullptr ? "window-created-callback set" : "window-created-callback cleared");
}
