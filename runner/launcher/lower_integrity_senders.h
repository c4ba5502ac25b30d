// Launches at a lower integrity than the main window: a main window run as administrator
// (high integrity) still takes the launches that Explorer, the Start menu or a browser start
// at medium integrity. User interface privilege isolation drops what a lower-integrity process
// sends to a higher-integrity window unless that window lets it through; the main window lets
// through exactly the messages of a hand-over, on its own top-level window alone.
#ifndef LAUNCHER_LOWER_INTEGRITY_SENDERS_H_
#define LAUNCHER_LOWER_INTEGRITY_SENDERS_H_

#include <windows.h>

#include <functional>

// The integrity level (a SECURITY_MANDATORY_*_RID) of this process's token; medium when it
// cannot be read.
DWORD ProcessIntegrityLevel();

// Gives an integrity level, as ProcessIntegrityLevel does.
using IntegrityLevelFunction = std::function<DWORD()>;

// When this process runs above medium integrity, lets through to own_window, and to no other
// window, what a launch hands over with: the probe that it answers (WM_NULL), the link
// plugin's WM_COPYDATA and the request to come forward (kBringForwardRequest). Nothing happens
// at medium integrity or below, where nothing is dropped. Call it once the window exists,
// before any launch may look at it.
void AllowHandOverFromLowerIntegrity(
    HWND own_window, const IntegrityLevelFunction& integrity = ProcessIntegrityLevel);

#endif  // LAUNCHER_LOWER_INTEGRITY_SENDERS_H_
