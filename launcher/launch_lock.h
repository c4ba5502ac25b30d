// The launch lock: serialises launches of one application in a session from the
// single-instance check until the main window exists, so that two launches started at the
// same instant cannot both find no main window and both open one.
#ifndef LAUNCHER_LAUNCH_LOCK_H_
#define LAUNCHER_LAUNCH_LOCK_H_

#include <windows.h>

#include <string>
#include <vector>

#include "window/owned_handles.h"

// How long a launch waits for another launch's lock before it goes on without it, so that a
// hung or hostile holder cannot keep the application from starting.
constexpr DWORD kLaunchLockWaitMilliseconds = 5000;

// Holds the launch lock, or nothing. Move-only; releases what it holds when destroyed.
// Must be released on the thread that acquired it.
class LaunchLock {
 public:
  // Holds nothing.
  LaunchLock() = default;
  // Takes over a mutex that the calling thread owns.
  explicit LaunchLock(UniqueKernelHandle owned_mutex);
  ~LaunchLock();
  LaunchLock(LaunchLock&& other) noexcept;
  LaunchLock& operator=(LaunchLock&& other) noexcept;
  LaunchLock(const LaunchLock&) = delete;
  LaunchLock& operator=(const LaunchLock&) = delete;

  // True while the lock is held.
  bool IsHeld() const;

  // Lets the next launch go on; nothing happens when nothing is held. Idempotent.
  void Release();

 private:
  UniqueKernelHandle mutex_;
};

// The session-local name of the application's launch mutex: the window class and a hash of
// the application name, so that any name, even one with backslashes or of 511 characters,
// makes a valid object name.
std::wstring LaunchLockName(const std::wstring& application_name);

// Takes the application's launch lock for a launch that is subject to the single-instance
// rule, waiting at most kLaunchLockWaitMilliseconds for another holder; a lock whose holder
// died counts as free. Returns an empty lock, at once, for an exempt launch (an exact
// "--cm" or "--install" argument), and after the wait, or when the lock cannot be made.
LaunchLock AcquireLaunchLock(const std::wstring& application_name,
                             const std::vector<std::string>& arguments);

#endif  // LAUNCHER_LAUNCH_LOCK_H_
