// One main window, every link once: a launch's part in it, as steps in the order it takes them,
// from the launch lock to the moment its own main window takes links. A launch is a plain value
// that RunLaunchStep moves on one step at a time over the system it runs on (launch_system.h);
// the window launch runs it up to each point where it must act itself (open the window, start
// its UI, render its first frame).
//
// The rules that make every race come out with one main window:
// - launches take turns on the launch lock, from the search until their window has settled;
// - a main window stakes a claim once it exists, announcing first that it is taking its time;
//   it then gives way to an earlier claim or a settled window before its UI starts, and, once
//   its UI has started, to a window that settled meanwhile (one that passed it over while it
//   was stalled); otherwise it settles: it stays from then on;
// - a window that gives way hands over its launch as a second launch would, and is destroyed
//   unseen; a launch hands a link only to a window that takes links (its UI has rendered its
//   first frame), and is brought forward only by a settled one;
// - every wait has one deadline per launch; a window that has had its wait (or whose launch
//   held the lock that this one waited for until its deadline) is not waited on again.
#ifndef LAUNCHER_LAUNCH_COORDINATION_H_
#define LAUNCHER_LAUNCH_COORDINATION_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/launch_lock.h"
#include "launcher/launch_system.h"
#include "launcher/main_window_claim.h"

// How long a launch waits, in all, for what other launches and windows do: the launch lock, a
// window that starts, settles, answers, takes its link, an earlier claim that is being staked.
// Everything a launch waits on shares what is left of it since its start.
inline constexpr uint64_t kLaunchDeadlineMilliseconds = 30000;

// The last hand-over: a wait on a window that begins with less than this left of the deadline
// is given this long instead, once per launch; after it, the launch waits on nothing more. So a
// launch whose own window must give way to an earlier one late in its deadline still reaches
// that window, and every launch ends, or shows its own window, within its deadline plus this.
inline constexpr uint64_t kLastHandOverMilliseconds = 10000;

// How many windows that cannot take it a launch tries before it opens its own window, and
// again, once that exists, before it keeps it; and once more when its UI has started.
inline constexpr size_t kMaxPeersTried = 4;

enum class LaunchStep {
  // Before the launch has a window of its own.
  kTakeLaunchLock,       // waits for the lock's generation; passes it by at the deadline
  kFindRunningWindow,    // the running main window: a settled one first, else the earliest claim
  // Handing the launch over to another window: the running one, an earlier claim, or a window
  // that settled meanwhile. The lock is let go first.
  kAwaitPeer,            // it is settled (a plain launch), or answers and takes links
  kBringPeerForward,     // a plain launch: the window comes forward, the launch is handed over
  kStartDispatch,        // a link: the link plugin's dispatch starts
  kAwaitDispatch,        // until it returns
  kConfirmHandOver,      // still the same window, not closing, and answering: it took it
  // The window launch opens the launch's main window, hidden, and calls OwnWindowOpened.
  kOpenOwnWindow,
  // Its own window exists; its UI has not started and it takes no message.
  kAnnounceClaim,        // "staking": whoever looks now waits for the claim's time
  kTakeClaimTime,
  kWriteClaim,
  kWaitPastClaimTime,    // every claim staked from now on is later than this one
  kLookForEarlierClaims, // the search's view of the other main windows
  kReadClaim,            // their claims, one window at a time
  // The window launch starts the window's UI (the engine and the plugins), then calls
  // UiStarted.
  kStartUi,
  kLookForSettledWindow, // one that settled while this window was starting takes precedence
  kSettle,               // the window stays
  kReleaseLaunchLock,
  // The window launch runs the window until its UI renders its first frame, then calls
  // FirstFrameRendered.
  kRenderFirstFrame,
  kTakeLinks,
  // The end of the launch's part.
  kHandedOver,  // a window took the launch: it ends with exit code 1, its own window unseen
  kRunning,     // its window stays and takes links (or opened beside the main window)
};

// Where a hand-over goes on from when the window cannot take the launch.
enum class HandOverFrom {
  kSearch,         // the search before the launch had a window
  kEarlierClaim,   // the check once its window exists
  kSettledWindow,  // the check once its UI has started
};

// A launch as the steps see it: plain values only, so that a test can copy it.
struct CoordinatedLaunch {
  bool has_arguments = false;  // a link to hand over; otherwise a plain launch
  bool exempt = false;         // opens its window beside the main window: no lock, no claim
  LaunchStep step = LaunchStep::kTakeLaunchLock;

  // The deadline of every wait, from the launch's start; moved on once by the last hand-over.
  uint64_t deadline = 0;
  bool last_hand_over_given = false;

  // The launch lock: the generation reached, whether it is held, when the wait for it began,
  // and the generations whose holders it waited for until its deadline (a bit each).
  int lock_generation = 0;
  bool lock_held = false;
  uint64_t lock_wait_began = 0;
  unsigned lock_holders_waited_on = 0;

  // Windows that could not take the launch; none is tried again.
  std::vector<HWND> passed_over;
  size_t peers_tried = 0;  // in the current check

  // The hand-over under way.
  HWND peer = nullptr;
  DWORD peer_process = 0;
  bool peer_takes_links = false;
  HandOverFrom hand_over_from = HandOverFrom::kSearch;

  // Its own main window and its claim.
  HWND own_window = nullptr;
  uint64_t claim_since = 0;
  std::vector<HWND> claims_to_read;
  size_t claims_read = 0;
  HWND earliest = nullptr;
  MainWindowClaim earliest_claim;
};

// A launch with (or without) arguments, exempt or not, that starts now.
CoordinatedLaunch BeginLaunch(bool has_arguments, bool exempt, const LaunchSystem& system);

// Whether the launch sits at a step that the window launch takes, or at its end.
bool IsWindowLaunchStep(LaunchStep step);

// Takes the launch's next step. False, changing nothing, when that step must wait for another
// launch or window (only a system that does not block makes one wait; the real one blocks).
bool RunLaunchStep(CoordinatedLaunch& launch, const LaunchSystem& system);

// Runs the launch's steps until it reaches one of IsWindowLaunchStep, pausing between two
// looks at what another window is doing.
void RunLaunch(CoordinatedLaunch& launch, const LaunchSystem& system);

// The window launch's steps: its hidden main window exists (at kOpenOwnWindow); its UI has
// started (at kStartUi); its UI has rendered its first frame (at kRenderFirstFrame).
void OwnWindowOpened(CoordinatedLaunch& launch, HWND own_window);
void UiStarted(CoordinatedLaunch& launch);
void FirstFrameRendered(CoordinatedLaunch& launch);

// Lets the launch lock go, if the launch still holds it: its window failed to open.
void AbandonLaunch(CoordinatedLaunch& launch, const LaunchSystem& system);

#endif  // LAUNCHER_LAUNCH_COORDINATION_H_
