// Records the SetWindowPos calls that this executable's own code makes (the window base,
// the host window) while a recorder lives, through a patch of the executable's import.
#ifndef TESTS_SUPPORT_SET_WINDOW_POS_RECORDER_H_
#define TESTS_SUPPORT_SET_WINDOW_POS_RECORDER_H_

#include <windows.h>

#include <vector>

#include "tests/support/import_patch.h"

// One call as it was made; each still reaches the real SetWindowPos.
struct SetWindowPosCall {
  HWND hwnd;
  HWND insert_after;
  RECT rect;  // x, y, x + cx, y + cy
  UINT flags;
};

// At most one at a time. Calls made by the DLLs' own code are not seen.
class SetWindowPosRecorder {
 public:
  SetWindowPosRecorder();
  ~SetWindowPosRecorder();
  SetWindowPosRecorder(const SetWindowPosRecorder&) = delete;
  SetWindowPosRecorder& operator=(const SetWindowPosRecorder&) = delete;

  // False when this executable does not import SetWindowPos.
  bool Ok() const { return patch.Ok(); }

  // Every call since the recorder began, in order.
  const std::vector<SetWindowPosCall>& Calls() const;

 private:
  ImportPatch patch;
};

#endif  // TESTS_SUPPORT_SET_WINDOW_POS_RECORDER_H_
