// The Flutter view of a view controller: the child window the UI renders into.
#ifndef FLUTTER_CLIENT_WRAPPER_FLUTTER_VIEW_H_
#define FLUTTER_CLIENT_WRAPPER_FLUTTER_VIEW_H_

#include <flutter_windows.h>

#include <cstdint>

namespace flutter {

// Identifies a view within its engine; the implicit view is 0.
typedef int64_t FlutterViewId;

class FlutterView {
 public:
  // Borrows the embedding's view, which its view controller owns.
  explicit FlutterView(FlutterDesktopViewRef view) : view_(view) {}

  virtual ~FlutterView() = default;

  FlutterView(const FlutterView&) = delete;
  FlutterView& operator=(const FlutterView&) = delete;

  // The view's child window.
  HWND GetNativeWindow() { return FlutterDesktopViewGetHWND(view_); }

  // The graphics adapter the view renders with; null when it has none.
  IDXGIAdapter* GetGraphicsAdapter() { return FlutterDesktopViewGetGraphicsAdapter(view_); }

 private:
  FlutterDesktopViewRef view_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_FLUTTER_VIEW_H_
