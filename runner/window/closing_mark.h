// The closing mark: a window property that a top-level window carries from the moment it
// starts closing until it is gone, so that other launches no longer take it for the running
// main window. Other processes can read it; the window's title and class stay as they are.
#ifndef WINDOW_CLOSING_MARK_H_
#define WINDOW_CLOSING_MARK_H_

#include <windows.h>

// Marks window as closing. Idempotent; no effect on a null or destroyed window. Call it on
// the window's own thread.
void MarkWindowClosing(HWND window);

// True when window carries the mark. Works for windows of any process and never waits for
// the window's thread; false for a null or destroyed window.
bool IsWindowMarkedClosing(HWND window);

// Takes the mark off again. A window removes its properties before it is gone, at
// WM_NCDESTROY. Call it on the window's own thread.
void RemoveClosingMark(HWND window);

#endif  // WINDOW_CLOSING_MARK_H_
