// A stand-in of the desktop_multi_window plugin: the UI opens secondary top-level windows,
// each with a Flutter engine and view of its own that run the UI with the entrypoint
// arguments "multi_window", the window's id and the UI's string; the package registers
// itself in each new engine, and the host learns of each window through the window-created
// callback to register its own plugins there.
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
#include <optional>
#include <string>
#include <vector>

#include "call_arguments.h"
#include "window_channel.h"

namespace {

constexpr char kLibrary[] = "desktop_multi_window_plugin";
// The key under which the package registers itself in a secondary window's engine.
constexpr char kRegistrarKey[] = "DesktopMultiWindowPlugin";
constexpr char kChannel[] = "mixin.one/flutter_multi_window";
// The first entrypoint argument of a secondary window's engine.
constexpr char kMultiWindowArgument[] = "multi_window";
constexpr wchar_t kSecondaryWindowClass[] = L"StandinMultiWindow";
constexpr wchar_t kSecondaryWindowTitle[] = L"Secondary window";
// Outer size, frame and title bar included; the view gets the smaller client area.
constexpr int kSecondaryWidth = 640;
constexpr int kSecondaryHeight = 480;

using Value = flutter::EncodableValue;
using Result = std::unique_ptr<flutter::MethodResult<Value>>;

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

struct SecondaryWindow {
  int64_t id = 0;
  HWND frame = nullptr;
  std::unique_ptr<flutter::FlutterViewController> controller;
};

WindowCreatedCallback window_created_callback = nullptr;
int64_t last_window_id = 0;
// By window id. Never destroyed: at process exit the engines they hold may be gone already.
std::map<int64_t, std::unique_ptr<SecondaryWindow>>& secondary_windows =
    *new std::map<int64_t, std::unique_ptr<SecondaryWindow>>;

// Finds the module that contains this function's own address, which is the plugin's DLL and not
// the host's executable. The reference count is left alone, so there is nothing to release.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

LRESULT CALLBACK SecondaryWindowProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<SecondaryWindow*>(GetWindowLongPtrW(frame, GWLP_USERDATA));
  if (window != nullptr && window->controller) {
    if (std::optional<LRESULT> handled = window->controller->HandleTopLevelWindowProc(frame, message, wparam, lparam)) {
      return *handled;
    }
  }
  switch (message) {
    case WM_SIZE:
      if (window != nullptr && window->controller && window->controller->view()) {
        MoveWindow(window->controller->view()->GetNativeWindow(), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      }
      return 0;
    case WM_DESTROY:
      // Ends the engine with the window; the entry goes last, nothing touches it after.
      if (window != nullptr) {
        SetWindowLongPtrW(frame, GWLP_USERDATA, 0);
        window->controller.reset();
        secondary_windows.erase(window->id);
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

void DestroyAllSecondaryWindows() {
  std::vector<HWND> frames;
  for (const auto& [id, window] : secondary_windows) {
    frames.push_back(window->frame);
  }
  for (HWND frame : frames) {
    DestroyWindow(frame);
  }
}

void CenterOnItsMonitor(HWND frame) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  RECT bounds{};
  if (!GetMonitorInfoW(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &monitor) ||
      !GetWindowRect(frame, &bounds)) {
    return;
  }
  const RECT& area = monitor.rcWork;
  SetWindowPos(frame, nullptr, area.left + (area.right - area.left - (bounds.right - bounds.left)) / 2,
               area.top + (area.bottom - area.top - (bounds.bottom - bounds.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFrame(HWND frame, const Value* arguments) {
  std::optional<double> left = NumberOf(ArgumentOf(arguments, "left"));
  std::optional<double> top = NumberOf(ArgumentOf(arguments, "top"));
  std::optional<double> width = NumberOf(ArgumentOf(arguments, "width"));
  std::optional<double> height = NumberOf(ArgumentOf(arguments, "height"));
  if (left && top && width && height) {
    MoveWindow(frame, static_cast<int>(*left), static_cast<int>(*top), static_cast<int>(*width),
               static_cast<int>(*height), TRUE);
  }
}

void RegisterChannels(FlutterDesktopPluginRegistrarRef registrar, int64_t window_id);

void CreateSecondaryWindow(FlutterDesktopPluginRegistrarRef registrar, const Value* arguments, Result result) {
  int64_t id = last_window_id + 1;
  // Hidden, as the package makes it: the UI shows it.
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
  last_window_id = id;
  HWND view = controller->view()->GetNativeWindow();
  SetParent(view, frame);
  MoveWindow(view, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
  auto window = std::make_unique<SecondaryWindow>();
  window->id = id;
  window->frame = frame;
  window->controller = std::move(controller);
  flutter::FlutterViewController* created = window->controller.get();
  SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
  secondary_windows.emplace(id, std::move(window));
  RegisterChannels(created->engine()->GetRegistrarForPlugin(kRegistrarKey), id);
  ReportForRegistrar(registrar, ("window-created " + std::to_string(id)).c_str());
  if (window_created_callback != nullptr) {
    window_created_callback(created);
  }
  result->Success(Value(id));
}

// The methods that act on one secondary window, named by "windowId"; a window that is not
// there (any more) is left alone.
void HandleWindowCall(const std::string& method, const Value* arguments, Result result) {
  std::optional<int64_t> id = IntegerOf(ArgumentOf(arguments, "windowId"));
  auto found = id ? secondary_windows.find(*id) : secondary_windows.end();
  HWND frame = found != secondary_windows.end() ? found->second->frame : nullptr;
  // Answered first: a window that closes itself ends the engine that waits for this answer.
  result->Success();
  if (frame == nullptr) {
    return;
  }
  if (method == "show") {
    ShowWindow(frame, SW_SHOW);
  } else if (method == "hide") {
    ShowWindow(frame, SW_HIDE);
  } else if (method == "close") {
    PostMessageW(frame, WM_CLOSE, 0, 0);
  } else if (method == "center") {
    CenterOnItsMonitor(frame);
  } else if (method == "setFrame") {
    SetFrame(frame, arguments);
  } else if (method == "setTitle") {
    const Value* title = ArgumentOf(arguments, "title");
    const std::string* text = title != nullptr ? std::get_if<std::string>(title) : nullptr;
    if (text != nullptr) SetWindowTextW(frame, Utf8ToWide(*text).c_str());
  }
}

void HandleCall(FlutterDesktopPluginRegistrarRef registrar, const flutter::MethodCall<Value>& call, Result result) {
  const std::string& method = call.method_name();
  if (method == "createWindow") {
    CreateSecondaryWindow(registrar, call.arguments(), std::move(result));
  } else if (method == "getAllSubWindowIds") {
    flutter::EncodableList ids;
    for (const auto& [id, window] : secondary_windows) {
      ids.emplace_back(id);
    }
    result->Success(Value(ids));
  } else if (method == "show" || method == "hide" || method == "close" || method == "center" ||
             method == "setFrame" || method == "setTitle") {
    HandleWindowCall(method, call.arguments(), std::move(result));
  } else {
    result->NotImplemented();
  }
}

// The package's channels in one engine: the UI's calls, and the channel between windows.
void RegisterChannels(FlutterDesktopPluginRegistrarRef registrar, int64_t window_id) {
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* wrapper =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  flutter::MethodChannel<Value> channel(wrapper->messenger(), kChannel, &flutter::StandardMethodCodec::GetInstance());
  channel.SetMethodCallHandler([registrar](const flutter::MethodCall<Value>& call, Result result) {
    HandleCall(registrar, call, std::move(result));
  });
  AddWindowChannel(wrapper, window_id);
}

// Kept by the registrar of the main window's engine: secondary windows live no longer than
// that engine.
class SecondaryWindowsOwner : public flutter::Plugin {
 public:
  ~SecondaryWindowsOwner() override { DestroyAllSecondaryWindows(); }
};

}  // namespace

void DesktopMultiWindowPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  auto report = StandinControl<void (*)(FlutterDesktopPluginRegistrarRef, const char*)>("StandinReportPlugin");
  if (report != nullptr) report(registrar, kLibrary);
  if (registrar == nullptr) return;
  RegisterChannels(registrar, 0);
  flutter::PluginRegistrarManager::GetInstance()
      ->GetRegistrar<flutter::PluginRegistrarWindows>(registrar)
      ->AddPlugin(std::make_unique<SecondaryWindowsOwner>());
}

// Replaces the earlier callback for the whole process, and null clears it. Windows already open
// are not announced to a new one.
void DesktopMultiWindowSetWindowCreatedCallback(WindowCreatedCallback callback) {
  window_created_callback = callback;
  ReportLine(callback != nullptr ? "window-created-callback set" : "window-created-callback cleared");
}
