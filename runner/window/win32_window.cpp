#include "window/win32_window.h"

#include <shobjidl.h>
#include <stdlib.h>

#include "win32/owned_handles.h"
#include "window/bring_forward_request.h"
#include "window/closing_mark.h"
#include "window/title_bar_theme.h"
#include "window/window_class.h"

namespace {

constexpr wchar_t kForegroundRequestVariable[] = L"SET_FOREGROUND_WINDOW";

// Frame scaling exists from Windows 10 1607 on; older systems simply lack the export.
void EnableFrameDpiScaling(HWND hwnd) {
  using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
  UniqueModule user32(LoadLibraryA("User32.dll"));
  if (!user32) {
    return;
  }
  FARPROC address = GetProcAddress(user32.Get(), "EnableNonClientDpiScaling");
  if (address != nullptr) {
    reinterpret_cast<EnableNonClientDpiScalingFunction>(reinterpret_cast<void*>(address))(hwnd);
  }
}

// True once for the value "1", which is deleted at the same time so that neither a later
// window nor a child process acts on it again. Both copies of the environment lose it:
// the C runtime's and the system's, which child processes inherit.
bool TakeForegroundRequest() {
  // Room for one character and the terminator. A longer value such as "10" makes the call return
  // the size it needs, here 3, and an unset variable gives 0, so both fail the length test.
  wchar_t value[2];
  DWORD length = GetEnvironmentVariableW(kForegroundRequestVariable, value, 2);
  if (length != 1 || value[0] != L'1') {
    return false;
  }
  _wputenv_s(kForegroundRequestVariable, L"");
  SetEnvironmentVariableW(kForegroundRequestVariable, nullptr);
  return true;
}

bool RemoveTaskbarButton(HWND hwnd) {
  ComPtr<ITaskbarList> taskbar;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                              taskbar.ReceiveVoid()))) {
    return false;
  }
  taskbar->HrInit();
  taskbar->DeleteTab(hwnd);
  return true;
}

}  // namespace

Win32Window::Win32Window() {
  WindowClassRegistry::Instance().CountWindowObject();
}

Win32Window::~Win32Window() {
  // The count drops first so that Teardown sees zero when this is the last object and unregisters
  // the class; the other order would leave it registered.
  WindowClassRegistry::Instance().UncountWindowObject();
  Teardown();
}

bool Win32Window::Open(const std::wstring& title, const WindowOrigin& origin,
                       const WindowExtent& size, bool show_in_taskbar) {
  Teardown();
  const wchar_t* class_name = WindowClassRegistry::Instance().EnsureRegistered();

  const UINT dpi = MonitorDpiAt(origin);
  HWND created = CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW,
                                 ScaleToDpi(origin.x, dpi), ScaleToDpi(origin.y, dpi),
                                 ScaleToDpi(size.width, dpi), ScaleToDpi(size.height, dpi),
                                 nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (created == nullptr) {
    // A creation that fails after WM_NCCREATE does not always send WM_DESTROY, which would
    // have forgotten the handle; a stale one must not reach a later DestroyWindow.
    window = nullptr;
    return false;
  }
  FollowAppsTheme(created);
  if (!show_in_taskbar && !RemoveTaskbarButton(created)) {
    return false;
  }
  return OnOpened();
}

void Win32Window::Teardown() {
  // Before OnClosing, which may take a while to let the content go.
  MarkWindowClosing(window);
  OnClosing();
  if (window != nullptr) {
    // Sends WM_DESTROY before it returns, and that handler clears the field and calls Teardown
    // again. The inner call skips this block, but OnClosing has then run twice for one window.
    DestroyWindow(window);
    window = nullptr;
  }
  // In that inner call the window still exists, so the system refuses to unregister its class; the
  // outer call tries again here once DestroyWindow has returned.
  WindowClassRegistry::Instance().ReleaseIfLastObjectGone();
}

void Win32Window::SetExitOnClose(bool enabled) {
  exit_on_close = enabled;
}

HWND Win32Window::Handle() const {
  return window;
}

RECT Win32Window::ClientBounds() const {
  RECT bounds{};
  GetClientRect(window, &bounds);
  return bounds;
}

void Win32Window::AttachContent(HWND child) {
  content = child;
  SetParent(child, window);
  RECT bounds = ClientBounds();
  MoveWindow(child, bounds.left, bounds.top, bounds.right - bounds.left,
             bounds.bottom - bounds.top, TRUE);
  // Focusing it now would activate this window, hidden as it still is on the way to its
  // first frame; WM_ACTIVATE focuses the content once the window is activated.
  if (GetActiveWindow() == window) {
    SetFocus(child);
  }
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
    if (self != nullptr) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      // Has an effect only while WM_NCCREATE is being handled, so it cannot wait until
      // CreateWindowExW returns.
      EnableFrameDpiScaling(hwnd);
      self->window = hwnd;
      if (TakeForegroundRequest()) {
        SetForegroundWindow(hwnd);
      }
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, which then get the
  // default handling.
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr) {
    return self->HandleMessage(hwnd, message, wparam, lparam);
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT message, WPARAM wparam,
                                   LPARAM lparam) noexcept {
  switch (message) {
    case WM_CLOSE:
      MarkWindowClosing(hwnd);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_DESTROY:
      MarkWindowClosing(hwnd);
      window = nullptr;
      Teardown();
      if (exit_on_close) {
        PostQuitMessage(0);
      }
      return 0;
    case WM_SIZE: {
      RECT bounds = ClientBounds();
      if (content != nullptr) {
        MoveWindow(content, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, TRUE);
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (content != nullptr) {
        SetFocus(content);
      }
      return 0;
    case WM_DPICHANGED: {
      auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case kBringForwardRequest:
      BringForwardOnRequest(hwnd);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      // Sent when the user's colours change, the choice of light or dark apps among them.
      FollowAppsTheme(hwnd);
      return 0;
    case WM_NCDESTROY:
      RemoveClosingMark(hwnd);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

bool Win32Window::OnOpened() {
  return true;
}

void Win32Window::OnClosing() {}
