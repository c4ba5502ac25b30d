/*
 * Creates an engine, hands it to a view controller of the embedding, and forwards redraws and
 * window messages to that controller. The controller owns the engine from then on, and destroying
 * it ends both. If creation fails, controller_ is null and the methods do nothing, or return -1 or
 * an empty optional.
 */
#include "include/flutter/flutter_view_controller.h"

#include <iostream>

#include "binary_messenger_impl.h"

namespace flutter {

FlutterViewController::FlutterViewController(int width, int height, const DartProject& project)
    : engine_(std::make_shared<FlutterEngine>(project)) {
  // Ownership is given up before the controller is created, so the engine is never destroyed a
  // second time by its wrapper.
  FlutterDesktopEngineRef engine = engine_->RelinquishEngine();
  if (engine) controller_ = FlutterDesktopViewControllerCreate(width, height, engine);
  if (!controller_) {
    std::cerr << "Failed to create view controller." << std::endl;
    // The embedding destroyed the engine; the wrapper must not reach into it.
    engine_->engine_ = nullptr;
    engine_->messenger_.reset();
    return;
  }
  // Makes a later Run on this engine fail with a diagnostic.
  engine_->has_been_run_ = true;
  view_ = std::make_unique<FlutterView>(FlutterDesktopViewControllerGetView(controller_));
}

FlutterViewController::~FlutterViewController() {
  // Ends the engine before its wrapper goes, so no callback reaches a dead wrapper.
  if (controller_) FlutterDesktopViewControllerDestroy(controller_);
}

FlutterViewId FlutterViewController::view_id() const {
  return controller_ ? static_cast<FlutterViewId>(FlutterDesktopViewControllerGetViewId(controller_)) : -1;
}

void FlutterViewController::ForceRedraw() {
  if (controller_) FlutterDesktopViewControllerForceRedraw(controller_);
}

std::optional<LRESULT> FlutterViewController::HandleTopLevelWindowProc(HWND hwnd,
                                                                       UINT message,
                                                                       WPARAM wparam,
                                                                       LPARAM lparam) {
  if (!controller_) return std::nullopt;
  LRESULT result = 0;
  // A handled message may well have the result 0, so handling is reported by the optional and not
  // by the value.
  if (!FlutterDesktopViewControllerHandleTopLevelWindowProc(controller_, hwnd, message, wparam, lparam, &result)) {
    return std::nullopt;
  }
  return result;
}

}  // namespace flutter
