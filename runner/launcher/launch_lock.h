// The launch lock: serialises launches of one application in a session from the search for a
// running main window until their own main window has settled, so that launches started at the
// same instant do not all find no main window and all open one. It is a courtesy, not the
// guarantee: a launch that passed a holder by at its deadline, or found the lock's objects
// taken, still ends with one main window through its window's claim (launch_coordination.h).
#ifndef LAUNCHER_LAUNCH_LOCK_H_
#define LAUNCHER_LAUNCH_LOCK_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "win32/owned_handles.h"

// The generations of the lock: a launch that passed a holder by at its deadline takes the
// next generation if that is free by then, so that the launches that passed it by at once do
// not all go on without a lock.
inline constexpr int kLaunchLockGenerations = 3;

// One generation of the application's launch lock, held or not. Move-only; lets go of what it
// holds when destroyed. Must be released on the thread that took it.
class LaunchLock {
 public:
  LaunchLock() = default;
  ~LaunchLock();
  LaunchLock(LaunchLock&& other) noexcept = default;
  LaunchLock& operator=(LaunchLock&& other) noexcept;
  LaunchLock(const LaunchLock&) = delete;
  LaunchLock& operator=(const LaunchLock&) = delete;

  // Takes generation `generation` of application_name's lock, waiting for its holder until
  // deadline (GetTickCount64 milliseconds), letting go first of what it held; a holder that
  // died leaves it free. True when held; false when another holds it still (or its object
  // cannot be made).
  bool Take(const std::wstring& application_name, int generation, uint64_t deadline);

  // True while a generation is held.
  bool IsHeld() const;

  // Lets the next launch go on; nothing happens when nothing is held. Idempotent.
  void Release();

 private:
  UniqueKernelHandle mutex;
};

// The session-local name of one generation of the application's launch mutex: the window
// class and a hash of the application name, so that any name, even one with backslashes or
// of 511 characters, makes a valid object name; later generations add their number.
std::wstring LaunchLockName(const std::wstring& application_name, int generation = 0);

#endif  // LAUNCHER_LAUNCH_LOCK_H_
