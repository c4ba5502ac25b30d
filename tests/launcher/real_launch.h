// Launches of this process run as the window launch runs them, against the real system
// (windows, properties, the session's launch lock), for the single-instance cases and their
// helper process.
#ifndef TESTS_LAUNCHER_REAL_LAUNCH_H_
#define TESTS_LAUNCHER_REAL_LAUNCH_H_

#include <windows.h>

#include <string>
#include <vector>

#include "launcher/launch_coordination.h"
#include "launcher/launch_system.h"
#include "launcher/main_window_claim.h"

// A launch and the system it runs on, which holds its launch lock while it lives.
struct RealLaunch {
  LaunchSystem system;
  CoordinatedLaunch launch;
};

// A launch of application_name with arguments, started now.
RealLaunch BeginRealLaunch(const std::wstring& application_name,
                           const std::vector<std::string>& arguments);

// Runs the launch until it has a window to open or was handed over; true when a running main
// window took it.
bool RunUntilOwnWindow(RealLaunch& launch);

// The part of a launch before its search: its steps until it holds the launch lock or has
// passed it by.
RealLaunch TakeLaunchLockAsALaunch(const std::wstring& application_name,
                                   const std::vector<std::string>& arguments = {});

// The checks of a launch whose own main window is own_window (the search skipped): staked,
// the earlier claims looked at, the UI "started", settled and taking links once its
// (imagined) first frame came. True when it gave way to another window instead.
bool RunOwnWindowChecks(RealLaunch& launch, HWND own_window);

// Gives window the claim of a running main window: settled at this moment, and taking links
// unless told otherwise.
void ClaimAsRunningMainWindow(HWND window, ClaimState state = ClaimState::kTakingLinks);

#endif  // TESTS_LAUNCHER_REAL_LAUNCH_H_
