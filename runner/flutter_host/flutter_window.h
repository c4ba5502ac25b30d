// FlutterWindow: the application's top-level window. It hosts the Flutter view of one
// application bundle, gives the embedding first pick of its messages, serves the native
// plugins and the host channel, and pushes the view until its first frame is rendered.
#ifndef FLUTTER_HOST_FLUTTER_WINDOW_H_
#define FLUTTER_HOST_FLUTTER_WINDOW_H_

#include <windows.h>

#include <flutter/flutter_view_controller.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "launcher/app_bundle.h"
#include "window/win32_window.h"

// Whether a window that Open has just created is to be kept, asked on its thread before
// the engine starts: false ends Open with false, and no engine ever runs in the window.
using KeepWindowFunction = std::function<bool(HWND window)>;

// Told once, on the window's thread, when the UI has rendered its first frame: the runner's
// sign that the UI runs and listens on its channels.
using FirstFrameFunction = std::function<void(HWND window)>;

class FlutterWindow : public Win32Window {
 public:
  // Keeps a copy of app_bundle for the engine, keep, when given, for Open to ask, and
  // first_frame, when given, to tell; creates nothing native.
  explicit FlutterWindow(const AppBundle& app_bundle, KeepWindowFunction keep = nullptr,
                         FirstFrameFunction first_frame = nullptr);
  // Releases the view controller, and with it the engine, before the native window goes.
  ~FlutterWindow() override;

 protected:
  // Offers every message to the embedding first; then runs the watchdog's ticks and
  // re-arm, reloads fonts on WM_FONTCHANGE, and passes the rest to the base.
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam,
                        LPARAM lparam) noexcept override;
  // Unless keep declines the window, creates the engine and view for the client
  // area, registers the plugins and the host channel, hosts the view and starts the
  // watchdog. False when the window was declined or the embedding gave no engine or no
  // view; nothing is set up then.
  bool OnOpened() override;
  // Stops the watchdog and releases the view controller; copes with no window.
  void OnClosing() override;

 private:
  // The view controller, only while it has an engine and a view.
  flutter::FlutterViewController* RunningController() const;
  void RearmWatchdog(HWND hwnd);
  void RunWatchdogTick(HWND hwnd);

  AppBundle bundle;
  KeepWindowFunction keep_window;
  FirstFrameFunction on_first_frame;
  std::unique_ptr<flutter::FlutterViewController> view_controller;
  bool first_frame_rendered = false;
  uint32_t watchdog_ticks = 0;
};

#endif  // FLUTTER_HOST_FLUTTER_WINDOW_H_
