// The request by which a launch asks a running main window of this executable to come
// forward: a message of the product's own, which the window acts on in its own process, so
// that it works whatever the sender may do to another process's windows (an elevated main
// window takes it from a launch at medium integrity, which may not restore it itself).
#ifndef WINDOW_BRING_FORWARD_REQUEST_H_
#define WINDOW_BRING_FORWARD_REQUEST_H_

#include <windows.h>

// The message; the windows that take it are of the application's own class and executable,
// which the sender has checked, so a private application message serves.
inline constexpr UINT kBringForwardRequest = WM_APP + 0x3B15;

// Asks window to come forward, without waiting for its thread: a hung window comes forward
// once it recovers.
void RequestBringForward(HWND window);

// What a window does on the request: it is restored when minimised (a window that was
// maximised is maximised again), shown as it is otherwise, and made the foreground window,
// which the sender has allowed its process. Call it on the window's thread.
void BringForwardOnRequest(HWND window);

#endif  // WINDOW_BRING_FORWARD_REQUEST_H_
