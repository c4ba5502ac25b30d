/*
 * Patches the import of SetWindowPos with a function that notes each call and forwards it. The
 * replacement is a plain function without an object, so the calls and the original pointer live in
 * globals.
 */
#include "tests/support/set_window_pos_recorder.h"

namespace {

// The import is one per process, so what the recorder sees is too.
std::vector<SetWindowPosCall> recorded_calls;
decltype(&SetWindowPos) original_set_window_pos = nullptr;

BOOL WINAPI RecordingSetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                                  UINT flags) {
  // Size becomes a far edge: x = 10 with cx = 100 gives right = 110.
  recorded_calls.push_back({hwnd, insert_after, {x, y, x + cx, y + cy}, flags});
  return original_set_window_pos(hwnd, insert_after, x, y, cx, cy, flags);
}

}  // namespace

SetWindowPosRecorder::SetWindowPosRecorder()
    : patch("user32.dll", "SetWindowPos", reinterpret_cast<void*>(&RecordingSetWindowPos)) {
  original_set_window_pos = reinterpret_cast<decltype(&SetWindowPos)>(patch.Original());
  recorded_calls.clear();
}

SetWindowPosRecorder::~SetWindowPosRecorder() {
  recorded_calls.clear();
}

const std::vector<SetWindowPosCall>& SetWindowPosRecorder::Calls() const {
  return recorded_calls;
}
