// The system a launch runs on, as its steps (launcher/launch_coordination.h) reach it: the
// clock, the launch lock, the other main windows of the application and its own window's claim.
// The steps reach the world through nothing else, so that a test can run them one at a time
// against a model of other launches; Win32LaunchSystem is the real one.
#ifndef LAUNCHER_LAUNCH_SYSTEM_H_
#define LAUNCHER_LAUNCH_SYSTEM_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/main_window_claim.h"

// What became of a wait that has a deadline.
enum class WaitOutcome {
  kDone,      // it happened: the lock was taken, the window answered, the dispatch returned
  kTimedOut,  // the deadline came first, or it cannot happen any more (the window is gone)
  kPending,   // not yet; only a system that does not block answers this (a test's model)
};

struct LaunchSystem {
  // Milliseconds on a clock that only goes forward.
  std::function<uint64_t()> now;
  // Lets a little time pass before the launch looks again at what another window is doing.
  std::function<void()> pause;

  // Takes generation `generation` of the application's launch lock, waiting for its holder
  // until deadline; a generation whose holder died is free. kTimedOut: held by another.
  std::function<WaitOutcome(int generation, uint64_t deadline)> take_launch_lock;
  // Lets go of the generation taken last.
  std::function<void()> release_launch_lock;

  // The search's view: the main windows of this executable file titled with the application's
  // name and without the closing mark, the top one first. The first of them alone, or null,
  // looking no further than it must.
  std::function<HWND()> top_main_window;
  // All of them.
  std::function<std::vector<HWND>()> main_windows;

  // The claim of a window of any process, read without waiting for the window's thread; a
  // window that is gone has none.
  std::function<MainWindowClaim(HWND window)> read_claim;
  // Sets the claim of this launch's own window to a ClaimValue.
  std::function<void(HWND own_window, uintptr_t value)> write_claim;
  // The clock that claims are stamped with, and a wait until it has passed a stamp.
  std::function<uint64_t()> claim_clock;
  std::function<void(uint64_t stamp)> wait_past_claim_clock;

  // The process that owns window; 0 once it is gone.
  std::function<DWORD(HWND window)> window_process;
  // True when window carries the closing mark or is gone.
  std::function<bool(HWND window)> is_closing;
  // Whether window's thread answers a message that does nothing before deadline, this thread
  // taking no message meanwhile.
  std::function<WaitOutcome(HWND window, uint64_t deadline)> probe;
  // Lets the process take the foreground, as this launch may.
  std::function<void(DWORD process)> allow_foreground;
  // Brings window forward without waiting for its thread.
  std::function<void(HWND window)> bring_forward;
  // Hands this launch's arguments to window through the link plugin, on a thread of its own
  // (a plugin may wait for the window without bound); then waits until the dispatch returned
  // or deadline. A dispatch that did not return goes on by itself.
  std::function<void(HWND window)> start_dispatch;
  std::function<WaitOutcome(uint64_t deadline)> await_dispatch;

  // What the functions above share (the held lock, the dispatch thread); kept alive with them.
  std::shared_ptr<void> resources;
};

// The system of a launch of application_name in this process: Win32 windows and properties,
// the named launch lock of the session, the link plugin's DispatchToUniLinksDesktop.
LaunchSystem Win32LaunchSystem(const std::wstring& application_name);

// The claim of window as Win32LaunchSystem reads it, and a write of it, for windows of this
// process.
MainWindowClaim ReadMainWindowClaim(HWND window);
void WriteMainWindowClaim(HWND window, uintptr_t value);

#endif  // LAUNCHER_LAUNCH_SYSTEM_H_
