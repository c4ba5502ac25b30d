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
  Win32Window();
  // Lowers the object count, then tears down: the base operations only are reached here.
  virtual ~Win32Window();

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the hidden native window at origin and size (96-DPI units, scaled by the DPI
  // of the monitor at the unscaled origin); without show_in_taskbar the window gets no
  // taskbar button (needs COM on the thread). True when the window exists and OnOpened
  // returned true. The object must not move while it has a native window.
  bool Open(const std::wstring& title, const WindowOrigin& origin, const WindowExtent& size,
            bool show_in_taskbar);

  // Runs OnClosing, destroys the native window if there is one, and unregisters the
  // window class once no Win32Window object is left.
  void Teardown();

  // With true, the destruction of the window ends the thread's message loop.
  void SetExitOnClose(bool exit_on_close);

  // The native window, or null.
  HWND Handle() const;

  // The client rectangle of the native window; only while it exists.
  RECT ClientBounds() const;

  // Makes child the content: re-parented into this window, filling its client area
  // from now on, and focused.
  void AttachContent(HWND child);

  // The window procedure of the window class.
  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  // Every message after WM_NCCREATE. An override passes on what it does not consume.
  virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // Called at the end of Open once the native window exists; an override calls the base
  // first and fails when it fails.
  virtual bool OnOpened();
  // Called at the start of every Teardown, also with no window left; an override ends by
  // calling the base.
  virtual void OnClosing();

 private:
  bool exit_on_close = false;
  HWND window = nullptr;
  HWND content = nullptr;
};

#endif  // WINDOW_WIN32_WINDOW_H_
