/*
 * Logs each virtual call before handing it to the base class, so calls nested in the base's
 * handling stand after the one that caused them. The free functions ask the system directly for
 * window, class and queue state.
 */
#include "tests/window/recording_window.h"

#include <gtest/gtest.h>

#include "window/window_class.h"

std::vector<UINT> RecordingWindow::Messages() const {
  std::vector<UINT> messages;
  for (const WindowCall& call : calls) {
    if (call.kind == WindowCall::kMessage) messages.push_back(call.message);
  }
  return messages;
}

size_t RecordingWindow::Count(WindowCall::Kind kind) const {
  size_t count = 0;
  for (const WindowCall& call : calls) {
    if (call.kind == kind) ++count;
  }
  return count;
}

LRESULT RecordingWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam,
                                       LPARAM lparam) noexcept {
  calls.push_back({WindowCall::kMessage, message, Handle()});
  // Comes after the logging, so a refused WM_CREATE is still among the calls although the base
  // does not see it.
  if (refuse_creation && message == WM_CREATE) return -1;
  return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}

bool RecordingWindow::OnOpened() {
  calls.push_back({WindowCall::kOpened, 0, Handle()});
  // The base runs first, even when open_succeeds is false.
  return Win32Window::OnOpened() && open_succeeds;
}

void RecordingWindow::OnClosing() {
  calls.push_back({WindowCall::kClosing, 0, Handle()});
  Win32Window::OnClosing();
}

// Needs a running test: current_test_info gives null outside one.
std::wstring TestWindowTitle() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("window test ") + test->test_suite_name() + "." + test->name();
  return std::wstring(name.begin(), name.end());
}

bool WindowClassIsRegistered() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  return GetClassInfoExW(GetModuleHandleW(nullptr), WindowClassName(), &window_class) != FALSE;
}

bool TakeQuitMessage(WPARAM* exit_code) {
  MSG message;
  // Both filter bounds are WM_QUIT, so other posted messages stay queued.
  if (!PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  if (exit_code != nullptr) *exit_code = message.wParam;
  return true;
}

RECT OuterRect(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

RECT RectInParent(HWND child) {
  RECT rect = OuterRect(child);
  // The count of 2 treats the RECT as its two corner points.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}
