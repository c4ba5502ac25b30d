#include "window/bring_forward_request.h"

// Sent, not posted: it returns at once all the same, and the window takes it before anything
// sent to it later, as it would take what a launch's own calls there sent.
void RequestBringForward(HWND window) { SendNotifyMessageW(window, kBringForwardRequest, 0, 0); }

void BringForwardOnRequest(HWND window) {
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
}
