/*
 * Joins an engine, its view controller and its view: the constructor takes the engine out of its
 * wrapper, gives it to a new controller and wraps the view that the controller returns. If no view
 * results, view_ stays empty. The later calls do nothing without a controller.
 */
#include "flutter/flutter_view_controller.h"

#include <iostream>

namespace flutter {

FlutterViewController::FlutterViewController(int width, int height, const AppBundle& project)
    : engine_(std::make_unique<FlutterEngine>(project)) {
  FlutterDesktopEngineRef engine = engine_->RelinquishEngine();
  // On failure the embedding has destroyed the engine, so its wrapper must go too.
  if (engine) controller_ = FlutterDesktopViewControllerCreate(width, height, engine);
  FlutterDesktopViewRef view = controller_ ? FlutterDesktopViewControllerGetView(controller_) : nullptr;
  if (!view) {
    std::cerr << "Failed to create view controller." << std::endl;
    // With a controller but no view, engine_ must stay: the controller still holds the engine, and
    // the destructor ends it through the controller.
    if (!controller_) engine_.reset();
    return;
  }
  engine_->MarkRunning();
  view_ = std::make_unique<FlutterView>(view);
}

FlutterViewController::~FlutterViewController() {
  // Ends the engine before its wrapper goes, so no callback reaches a dead wrapper.
  if (controller_) FlutterDesktopViewControllerDestroy(controller_);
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
  if (!FlutterDesktopViewControllerHandleTopLevelWindowProc(controller_, hwnd, message, wparam, lparam, &result)) {
    return std::nullopt;
  }
  // A result of 0 is still a result here; only the empty optional means that the message was not
  // handled.
  return result;
}

}  // namespace flutter
