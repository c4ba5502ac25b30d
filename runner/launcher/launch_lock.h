// The launch lock: serialises launches of one application in a session from the
// single-instance check until the main window has settled, so that launches started at the
// same instant do not all find no main window and all open one. It is a courtesy, not the
// guarantee: a launch that passed a holder by, or found the lock's objects taken, still ends
// with one main window through the second check (YieldToEarlierMainWindow).
#ifndef LAUNCHER_LAUNCH_LOCK_H_
#define LAUNCHER_LAUNCH_LOCK_H_

#include <windows.h>

#include <string>
#include <vector>

#include "win32/owned_handles.h"

// How long a launch waits for the launch lock in all, whatever holds its objects, before it
// takes the holder for hung and goes on without the lock: well beyond the slowest start of a
// live launch (a burst of launches in a cold session takes about 10 s). A holder that dies
// frees the lock at once.
constexpr DWORD kLaunchLockHungMilliseconds = 30000;

// The locks that launches go through one after the other when holders hang: a launch that
// passed a hung holder by takes the next one if it is free by then, so that the launches that
// passed it by at once do not all go on without a lock.
constexpr int kLaunchLockGenerations = 3;

// The launch lock of one application, held or not. Move-only; releases what it holds when
// destroyed. Must be released on the thread that acquired it.
class LaunchLock {
 public:
  // A lock that is never taken: the launch of an exempt argument list.
  LaunchLock() = default;
  // The application's lock, not yet taken.
  explicit LaunchLock(const std::wstring& name);
  ~LaunchLock();
  LaunchLock(LaunchLock&& other) noexcept;
  LaunchLock& operator=(LaunchLock&& other) noexcept;
  LaunchLock(const LaunchLock&) = delete;
  LaunchLock& operator=(const LaunchLock&) = delete;

  // Takes the lock: the generation reached last (the first one at the start), waiting for its
  // holder until kLaunchLockHungMilliseconds have passed since the call, then each later
  // generation in turn for what is left of that time (nothing: a generation is taken only when
  // free by then); a lock whose holder died counts as free. True when held (also when it was
  // held already); false at once for a lock that is never taken, and once every generation
  // was passed by. Each call waits kLaunchLockHungMilliseconds at most.
  bool Acquire();

  // True while the lock is held.
  bool IsHeld() const;

  // The generation last reached; kLaunchLockGenerations once all were passed by.
  int Generation() const;

  // Lets the next launch go on; nothing happens when nothing is held. Idempotent.
  void Release();

 private:
  std::wstring application_name;
  bool exempt = true;
  int generation = 0;
  UniqueKernelHandle mutex;
};

// The session-local name of one generation of the application's launch mutex: the window
// class and a hash of the application name, so that any name, even one with backslashes or
// of 511 characters, makes a valid object name; later generations add their number.
std::wstring LaunchLockName(const std::wstring& application_name, int generation = 0);

// The application's launch lock for a launch with these arguments, taken (see Acquire) when
// the single-instance rule applies. Returns a lock that is never taken, at once, for an
// exempt launch (an exact "--cm" or "--install" argument).
LaunchLock AcquireLaunchLock(const std::wstring& application_name,
                             const std::vector<std::string>& arguments);

#endif  // LAUNCHER_LAUNCH_LOCK_H_
