// A Win32Window that records the virtual calls it receives and can be told to fail,
// plus small helpers for the window tests.
#ifndef TESTS_WINDOW_RECORDING_WINDOW_H_
#define TESTS_WINDOW_RECORDING_WINDOW_H_

#include <windows.h>

#include <string>
#include <vector>

#include "window/win32_window.h"

// One virtual call as the window saw it, with what Handle() gave at that moment.
struct WindowCall {
  enum Kind { kMessage, kOpened, kClosing };
  Kind kind;
  UINT message;  // for kMessage
  HWND handle;
};

class RecordingWindow : public Win32Window {
 public:
  std::vector<WindowCall> calls;
  // OnOpened's answer after the base's.
  bool open_succeeds = true;
  // Answer WM_CREATE with -1, so that CreateWindowExW fails.
  bool refuse_creation = false;

  // The messages among the calls, in order.
  std::vector<UINT> Messages() const;
  // How many calls of kind were made.
  size_t Count(WindowCall::Kind kind) const;

 protected:
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam,
                        LPARAM lparam) noexcept override;
  bool OnOpened() override;
  void OnClosing() override;
};

// A title of the running test case, so parallel cases never share one.
std::wstring TestWindowTitle();

// The usual geometry: origin (10, 10), 800 x 600.
constexpr WindowOrigin kTestOrigin{10, 10};
constexpr WindowExtent kTestSize{800, 600};

// Whether this process has the window class registered.
bool WindowClassIsRegistered();

// Removes a posted WM_QUIT from the thread's queue; true with its exit code if there was one.
bool TakeQuitMessage(WPARAM* exit_code = nullptr);

// The window's outer rectangle in screen coordinates.
RECT OuterRect(HWND hwnd);

// The child's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);

#endif  // TESTS_WINDOW_RECORDING_WINDOW_H_
