// A Flutter view with its engine: what a top-level window hosts.
#ifndef FLUTTER_FLUTTER_VIEW_CONTROLLER_H_
#define FLUTTER_FLUTTER_VIEW_CONTROLLER_H_

#include <memory>
#include <optional>

#include <flutter_windows.h>

#include "flutter_engine.h"
#include "flutter_view.h"
#include "launcher/app_bundle.h"

namespace flutter {

class FlutterViewController {
 public:
  // Creates an engine for the bundle and a view of width x height pixels, and runs the
  // engine. On failure writes a diagnostic to the standard error stream; engine() and
  // view() are then null.
  FlutterViewController(int width, int height, const AppBundle& project);

  // Destroys the view and the engine; the engine's channel handlers go with it.
  ~FlutterViewController();

  FlutterViewController(const FlutterViewController&) = delete;
  FlutterViewController& operator=(const FlutterViewController&) = delete;

  // The running engine, owned by this controller; null if creation failed.
  FlutterEngine* engine() { return engine_.get(); }

  // The view, owned by this controller; null if creation failed.
  FlutterView* view() { return view_.get(); }

  // Asks the view to render a frame now.
  void ForceRedraw();

  // Offers a message of the top-level window to the embedding and its plugins first.
  // Returns the result to give back if one of them handled it, nothing otherwise.
  std::optional<LRESULT> HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  std::unique_ptr<FlutterEngine> engine_;
  FlutterDesktopViewControllerRef controller_ = nullptr;
  std::unique_ptr<FlutterView> view_;
};

}  // namespace flutter

#endif  // FLUTTER_FLUTTER_VIEW_CONTROLLER_H_
