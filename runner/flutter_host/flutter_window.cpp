#include "flutter_host/flutter_window.h"

#include <desktop_multi_window/desktop_multi_window_plugin.h>

#include <memory>
#include <optional>
#include <utility>

#include "flutter_host/dart_project.h"
#include "flutter_host/first_frame_watchdog.h"
#include "flutter_host/host_channel.h"
#include "flutter_host/plugin_registration.h"

FlutterWindow::FlutterWindow(const AppBundle& app_bundle, KeepWindowFunction keep,
                             FirstFrameFunction first_frame)
    : bundle(app_bundle), keep_window(std::move(keep)), on_first_frame(std::move(first_frame)) {}

FlutterWindow::~FlutterWindow() {
  view_controller.reset();
}

bool FlutterWindow::OnOpened() {
  if (!Win32Window::OnOpened()) return false;
  if (keep_window && !keep_window(Handle())) return false;

  RECT bounds = ClientBounds();
  view_controller = std::make_unique<flutter::FlutterViewController>(
      bounds.right - bounds.left, bounds.bottom - bounds.top, ToDartProject(bundle));
  flutter::FlutterViewController* controller = RunningController();
  if (controller == nullptr) return false;

  flutter::FlutterEngine* engine = controller->engine();
  RegisterAllPlugins(engine);
  RegisterHostChannel(engine->messenger());
  DesktopMultiWindowSetWindowCreatedCallback(RegisterSubWindowPlugins);
  AttachContent(controller->view()->GetNativeWindow());
  engine->SetNextFrameCallback([this] {
    first_frame_rendered = true;
    if (on_first_frame) on_first_frame(Handle());
  });
  SetTimer(Handle(), kFirstFrameTimerId, kFirstFrameTimerPeriodMs, nullptr);
  return true;
}

LRESULT FlutterWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept {
  if (flutter::FlutterViewController* controller = RunningController()) {
    std::optional<LRESULT> result = controller->HandleTopLevelWindowProc(hwnd, message, wparam, lparam);
    // An answer from the embedding ends the handling, so neither the cases below nor the base
    // window see that message.
    if (result) return *result;
  }

  switch (message) {
    case WM_SHOWWINDOW:
      if (wparam == TRUE) RearmWatchdog(hwnd);
      break;
    case WM_FONTCHANGE:
      if (flutter::FlutterViewController* controller = RunningController()) {
        controller->engine()->ReloadSystemFonts();
      }
      break;
    case WM_TIMER:
      if (wparam == kFirstFrameTimerId) {
        RunWatchdogTick(hwnd);
        return 0;
      }
      break;
  }
  return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}

void FlutterWindow::OnClosing() {
  KillTimer(Handle(), kFirstFrameTimerId);
  // Cleared before the controller goes, so that messages sent while the engine shuts
  // down find no half-destroyed controller.
  std::unique_ptr<flutter::FlutterViewController> released = std::move(view_controller);
  released.reset();
  Win32Window::OnClosing();
}

flutter::FlutterViewController* FlutterWindow::RunningController() const {
  if (!view_controller || view_controller->engine() == nullptr || view_controller->view() == nullptr) {
    return nullptr;
  }
  return view_controller.get();
}

void FlutterWindow::RearmWatchdog(HWND hwnd) {
  // Once a frame has come there is nothing left to wait for. Otherwise the count restarts at 0, so
  // a window shown after the watchdog gave up gets the full run of ticks again.
  if (first_frame_rendered || RunningController() == nullptr) return;
  watchdog_ticks = 0;
  // Setting a timer under an id that is already running on this window replaces it, so re-arming
  // never leaves two timers.
  SetTimer(hwnd, kFirstFrameTimerId, kFirstFrameTimerPeriodMs, nullptr);
}

void FlutterWindow::RunWatchdogTick(HWND hwnd) {
  flutter::FlutterViewController* controller = RunningController();
  if (controller == nullptr) {
    KillTimer(hwnd, kFirstFrameTimerId);
    return;
  }
  switch (AdvanceFirstFrameWatchdog(first_frame_rendered, watchdog_ticks)) {
    case WatchdogStep::kForceRedraw:
      controller->ForceRedraw();
      break;
    case WatchdogStep::kNudge:
      NudgeViewWindow(controller->view()->GetNativeWindow());
      break;
    case WatchdogStep::kNudgeAndStop:
      NudgeViewWindow(controller->view()->GetNativeWindow());
      KillTimer(hwnd, kFirstFrameTimerId);
      break;
    case WatchdogStep::kGiveUp:
      OutputDebugStringA(kFirstFrameGiveUpLine);
      KillTimer(hwnd, kFirstFrameTimerId);
      break;
  }
}
