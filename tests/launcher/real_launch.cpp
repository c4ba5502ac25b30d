/*
 * Drives a launch's steps against the real system, with the events of its window and UI reported
 * by hand. A launch and its system are set up together and advanced as a pair, until the launch is
 * handed over or reaches the step that the caller wants.
 */
#include "tests/launcher/real_launch.h"

#include "launcher/single_instance.h"

RealLaunch BeginRealLaunch(const std::wstring& application_name,
                           const std::vector<std::string>& arguments) {
  RealLaunch real{Win32LaunchSystem(application_name), {}};
  real.launch = BeginLaunch(!arguments.empty(), IsExemptFromSingleInstance(arguments), real.system);
  return real;
}

bool RunUntilOwnWindow(RealLaunch& real) {
  RunLaunch(real.launch, real.system);
  return real.launch.step == LaunchStep::kHandedOver;
}

RealLaunch TakeLaunchLockAsALaunch(const std::wstring& application_name,
                                   const std::vector<std::string>& arguments) {
  RealLaunch real = BeginRealLaunch(application_name, arguments);
  while (real.launch.step == LaunchStep::kTakeLaunchLock) {
    // A false result means the step could not move on yet; the pause keeps the retry from
    // spinning.
    if (!RunLaunchStep(real.launch, real.system)) real.system.pause();
  }
  return real;
}

bool RunOwnWindowChecks(RealLaunch& real, HWND own_window) {
  OwnWindowOpened(real.launch, own_window);
  RunLaunch(real.launch, real.system);
  if (real.launch.step == LaunchStep::kHandedOver) return true;
  // Each event is reported only once the steps before it have run, and a hand-over ends the
  // sequence early.
  UiStarted(real.launch);
  RunLaunch(real.launch, real.system);
  if (real.launch.step == LaunchStep::kHandedOver) return true;
  FirstFrameRendered(real.launch);
  RunLaunch(real.launch, real.system);
  return false;
}

void ClaimAsRunningMainWindow(HWND window, ClaimState state) {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  // The counter's present value becomes the claim's time, so a window claimed later never gets an
  // earlier one.
  WriteMainWindowClaim(window, ClaimValue(state, static_cast<uint64_t>(now.QuadPart)));
}
