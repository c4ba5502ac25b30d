// Drives an engine's scripted UI: runs its steps, decides when frames render, and
// reports what the host sends to the UI.
#ifndef STANDINS_FLUTTER_WINDOWS_UI_RUNNER_H_
#define STANDINS_FLUTTER_WINDOWS_UI_RUNNER_H_

#include <cstddef>
#include <cstdint>

#include "engine.h"

// Reads the engine's script (the AOT library file), reports the entrypoint and its
// arguments, and schedules the first step. False when the script cannot be read or
// parsed; the failure is reported. A secondary window's engine runs the script of its
// window, and none when the program has none for it.
bool StartUi(FlutterDesktopEngine* engine);

// The view exists now: a first frame that was waiting for it renders.
void OnUiViewAttached(FlutterDesktopEngine* engine);

// The host forced a redraw.
void OnUiForcedRedraw(FlutterDesktopEngine* engine);

// The view window's client width changed to `width`.
void OnUiViewResized(FlutterDesktopEngine* engine, int width);

// A timer of the task window fired.
void OnUiTimer(FlutterDesktopEngine* engine, UINT_PTR timer);

// A host handler answered a message of the UI.
void OnUiResponse(FlutterDesktopEngine* engine, const FlutterDesktopMessageResponseHandle& handle,
                  const uint8_t* data, size_t size);

// The host sent `data` on `channel` to the UI: reported, decoded as the UI reads that
// channel. The UI handles nothing the host sends, so every reply is empty.
void OnUiMessage(FlutterDesktopEngine* engine, const std::string& channel, const uint8_t* data, size_t size);

// Paints the view: nothing before the first frame, afterwards the top-level window's
// title and the entrypoint arguments.
void PaintUiView(const FlutterDesktopEngine* engine, HWND view, HDC dc);

#endif  // STANDINS_FLUTTER_WINDOWS_UI_RUNNER_H_
