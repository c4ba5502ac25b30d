// A Flutter view with its engine: what a top-level window hosts. Must be used on the
// thread that pumps messages.
#ifndef FLUTTER_CLIENT_WRAPPER_FLUTTER_VIEW_CONTROLLER_H_
#define FLUTTER_CLIENT_WRAPPER_FLUTTER_VIEW_CONTROLLER_H_

#include <windows.h>

#include <flutter_windows.h>

#include <memory>
#include <optional>

#include "dart_project.h"
#include "flutter_engine.h"
#include "flutter_view.h"
#include "plugin_registrar.h"
#include "plugin_registry.h"

namespace flutter {

class FlutterViewController {
 public:
  // Creates an engine for |project| and a view of |width| x |height| pixels, and runs
  // the engine. On failure writes "Failed to create view controller." to the standard
  // error stream; view() is then null, and engine() an engine that is gone.
  explicit FlutterViewController(int width, int height, const DartProject& project);

  // Destroys the view and the engine; the engine's channel handlers go with it.
  virtual ~FlutterViewController();

  FlutterViewController(const FlutterViewController&) = delete;
  FlutterViewController& operator=(const FlutterViewController&) = delete;

  // The id of the view: the implicit view's, 0.
  FlutterViewId view_id() const;

  // The engine, owned by this controller; never null.
  FlutterEngine* engine() const { return engine_.get(); }

  // The view, owned by this controller; null if creation failed.
  FlutterView* view() const { return view_.get(); }

  // Asks the view to render a frame now.
  void ForceRedraw();

  // Offers a message of the top-level window to the embedding and its plugins first.
  // Returns the result to give back if one of them handled it, nothing otherwise.
  std::optional<LRESULT> HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  FlutterDesktopViewControllerRef controller_ = nullptr;
  std::shared_ptr<FlutterEngine> engine_;
  std::unique_ptr<FlutterView> view_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_FLUTTER_VIEW_CONTROLLER_H_
