// Win32Window: a top-level window object that owns at most one native overlapped window,
// created hidden and DPI-scaled, and hosts one content child window.
#ifndef WINDOW_WIN32_WINDOW_H_
#define WINDOW_WIN32_WINDOW_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "window/window_placement.h"

class Win32Window {
 public:
  // Counts the object among the live Win32Window objects; no native window yet.
  Win32Window();
  // Lowers the object count, then tears down: the base operations only are reached here,
  // so a derived class releases in its own destructor what its OnClosing would.
  virtual ~Win32Window();

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the hidden native window at origin and size (96-DPI units, scaled by the DPI
  // of the monitor at the unscaled origin), after tearing down any window the object has.
  // Its title bar is dark or light as the user's apps are (window/title_bar_theme.h).
  // Without show_in_taskbar the window gets no taskbar button (needs COM on the thread).
  // True when the window exists and OnOpened returned true; on false a window may remain,
  // to be destroyed by Teardown or the destructor. The object must not move while it has
  // a native window.
  bool Open(const std::wstring& title, const WindowOrigin& origin, const WindowExtent& size,
            bool show_in_taskbar);

  // Marks the native window as closing (window/closing_mark.h), runs OnClosing, destroys
  // the window if there is one, and unregisters the window class once no Win32Window
  // object is left.
  void Teardown();

  // With enabled, the destruction of the window ends the thread's message loop.
  void SetExitOnClose(bool enabled);

  // The native window, or null. Already set inside the creating call of Open.
  HWND Handle() const;

  // The client rectangle of the native window; empty when there is none.
  RECT ClientBounds() const;

  // Makes child the content: re-parented into this window, filling its client area
  // from now on, and focused: at once when the window is the thread's active window,
  // otherwise when it is next activated. The child's styles are left as they are.
  void AttachContent(HWND child);

  // The window procedure of the window class: links the native window to the object
  // that creates it, then hands every later message to its HandleMessage. Nothing may
  // unwind through the system's frames that call it: an exception that reaches it ends
  // the process (std::terminate).
  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wparam,
                                          LPARAM lparam) noexcept;

 protected:
  // Every message after WM_NCCREATE. The base ends the message loop on WM_DESTROY when
  // asked to, keeps the content filling the client area, follows DPI changes, turns its
  // title bar light or dark again on WM_DWMCOLORIZATIONCOLORCHANGED, comes forward on a
  // launch's kBringForwardRequest (window/bring_forward_request.h) and focuses the content
  // on activation; from the WM_CLOSE that reaches it, or from WM_DESTROY, the window
  // carries the closing mark. An override passes on what it does not consume, and
  // is noexcept as well: it runs inside WindowProcedure.
  virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam,
                                LPARAM lparam) noexcept;
  // Called at the end of Open once the native window exists; the base returns true. An
  // override calls the base first and fails when it fails.
  virtual bool OnOpened();
  // Called at the start of every Teardown, also with no window left; the base does
  // nothing. An override copes with a missing window and ends by calling the base.
  virtual void OnClosing();

 private:
  bool exit_on_close = false;
  HWND window = nullptr;
  HWND content = nullptr;
};

#endif  // WINDOW_WIN32_WINDOW_H_
