/*
 * Ties an engine to a child window that shows its UI. Creating a controller starts the engine if
 * needed, makes the window under the engine's task window, links controller, window and engine,
 * and then tells the UI side that a view is attached. From then on the window procedure forwards
 * size and paint messages to the UI functions, while the host offers its own top-level messages to
 * the engine's registered delegates through the controller.
 */
#include <windows.h>

#include <flutter_windows.h>

#include <string>

#include "engine.h"
#include "ui_runner.h"

namespace {

constexpr wchar_t kViewWindowClass[] = L"StandinFlutterView";

// The view pointer sits in the window's user data, which is still zero while CreateWindowExW runs,
// so messages sent during creation get default handling.
LRESULT CALLBACK ViewWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<FlutterDesktopView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view != nullptr && view->engine != nullptr) {
    switch (message) {
      case WM_SIZE:
        OnUiViewResized(view->engine, LOWORD(lparam));
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintUiView(view->engine, window, dc);
        EndPaint(window, &paint);
        return 0;
      }
      // Claims the background as erased, so Windows draws nothing ahead of WM_PAINT.
      case WM_ERASEBKGND:
        return 1;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Succeeds at once when the class exists, since registering the same name for the same module
// again would fail.
bool RegisterViewWindowClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(EmbeddingModule(), kViewWindowClass, &existing)) {
    return true;
  }
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = ViewWindowProc;
  window_class.hInstance = EmbeddingModule();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kViewWindowClass;
  return RegisterClassExW(&window_class) != 0;
}

}  // namespace

// Takes over the engine: once a non-null engine is passed in, every failure destroys it, so the
// caller must not use or destroy it after a null result. An engine that already runs is not
// started again.
FlutterDesktopViewControllerRef FlutterDesktopViewControllerCreate(int width, int height,
                                                                   FlutterDesktopEngineRef engine) {
  if (engine == nullptr) {
    return nullptr;
  }
  if (!engine->running && !FlutterDesktopEngineRun(engine, nullptr)) {
    FlutterDesktopEngineDestroy(engine);
    return nullptr;
  }
  auto* controller = new FlutterDesktopViewControllerState;
  controller->engine = engine;
  controller->view.engine = engine;
  // The task window parks the view until the host re-parents it into its own window.
  HWND window = RegisterViewWindowClass()
                    ? CreateWindowExW(0, kViewWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                      width > 0 ? width : 0, height > 0 ? height : 0, engine->task_window, nullptr,
                                      EmbeddingModule(), nullptr)
                    : nullptr;
  if (window == nullptr) {
    FlutterDesktopEngineDestroy(engine);
    delete controller;
    return nullptr;
  }
  controller->view.window = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controller->view));
  engine->view = &controller->view;
  // Reports the sizes as passed in, though the window's are clamped: a width of -5 makes a window
  // 0 wide and is reported as -5.
  ReportEngine(engine, "view-controller " + std::to_string(width) + " " + std::to_string(height));
  // Comes last, when the window, its user data and engine->view are all in place.
  OnUiViewAttached(engine);
  return controller;
}

void FlutterDesktopViewControllerDestroy(FlutterDesktopViewControllerRef controller) {
  if (controller == nullptr) {
    return;
  }
  // The engine goes first because engine->view points into the controller.
  FlutterDesktopEngineDestroy(controller->engine);
  delete controller;
}

FlutterDesktopViewId FlutterDesktopViewControllerGetViewId(FlutterDesktopViewControllerRef controller) {
  return controller != nullptr ? kImplicitViewId : -1;
}

FlutterDesktopEngineRef FlutterDesktopViewControllerGetEngine(FlutterDesktopViewControllerRef controller) {
  return controller != nullptr ? controller->engine : nullptr;
}

// The view is a member of the controller, so the pointer is valid only as long as the controller.
FlutterDesktopViewRef FlutterDesktopViewControllerGetView(FlutterDesktopViewControllerRef controller) {
  return controller != nullptr ? &controller->view : nullptr;
}

void FlutterDesktopViewControllerForceRedraw(FlutterDesktopViewControllerRef controller) {
  if (controller != nullptr) {
    OnUiForcedRedraw(controller->engine);
  }
}

bool FlutterDesktopViewControllerHandleTopLevelWindowProc(FlutterDesktopViewControllerRef controller, HWND hwnd,
                                                          UINT message, WPARAM wparam, LPARAM lparam,
                                                          LRESULT* result) {
  if (controller == nullptr || controller->engine == nullptr) {
    return false;
  }
  // A copy, since a delegate may register or unregister delegates while it runs.
  std::vector<FlutterDesktopEngine::WindowProcDelegate> delegates = controller->engine->window_proc_delegates;
  // The first delegate that returns true ends the search. Each one starts with a fresh result of
  // 0, so a value left by a delegate that declined never reaches the caller, whose *result stays
  // untouched when none handles the message.
  for (const auto& delegate : delegates) {
    LRESULT delegate_result = 0;
    if (delegate.callback(hwnd, message, wparam, lparam, delegate.user_data, &delegate_result)) {
      if (result != nullptr) {
        *result = delegate_result;
      }
      return true;
    }
  }
  return false;
}

HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view) {
  return view != nullptr ? view->window : nullptr;
}

IDXGIAdapter* FlutterDesktopViewGetGraphicsAdapter(FlutterDesktopViewRef) {
  // The stand-in paints with GDI; there is no adapter to hand out.
  return nullptr;
}
