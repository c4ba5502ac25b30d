#include "launcher/launch_coordination.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<HWND>& windows, HWND window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The deadline of a wait on a window that begins now: what is left of the launch's, or, when
// less than the last hand-over is left, the last hand-over's, once.
uint64_t WaitDeadline(CoordinatedLaunch& launch, const LaunchSystem& system) {
  const uint64_t now = system.now();
  if (!launch.last_hand_over_given && launch.deadline < now + kLastHandOverMilliseconds) {
    launch.deadline = now + kLastHandOverMilliseconds;
    launch.last_hand_over_given = true;
  }
  return launch.deadline;
}

bool DeadlinePassed(const CoordinatedLaunch& launch, const LaunchSystem& system) {
  return system.now() >= launch.deadline;
}

// The generation of the lock that the launch holds, for its claim.
int HeldLockGeneration(const CoordinatedLaunch& launch) {
  return launch.lock_held ? launch.lock_generation : kNoLockGeneration;
}

// A window whose launch still holds a lock that this launch waited for until its deadline:
// it has had its wait already.
bool IsLockHolderWaitedOn(const CoordinatedLaunch& launch, const MainWindowClaim& claim) {
  return !IsSettled(claim) && claim.lock_generation != kNoLockGeneration &&
         (launch.lock_holders_waited_on & (1u << claim.lock_generation)) != 0;
}

bool MayTry(const CoordinatedLaunch& launch, HWND window, const MainWindowClaim& claim) {
  return window != launch.own_window && !Contains(launch.passed_over, window) &&
         !IsLockHolderWaitedOn(launch, claim);
}

// Which of two claims a launch goes to: a settled one before any that is not, then the one
// staked earlier. Both staked.
bool GoesFirst(const MainWindowClaim& claim, const MainWindowClaim& other) {
  if (IsSettled(claim) != IsSettled(other)) return IsSettled(claim);
  return ClaimPrecedes(claim, other);
}

// The running main window to try, with its claim (of no window when there is none): the top
// one when it is settled, since a settled window stays (looking no further keeps the common
// hand-over cheap); otherwise, of all, the one that goes first, a window without a claim yet
// coming last.
MainWindowClaim FindRunningMainWindow(const CoordinatedLaunch& launch, const LaunchSystem& system) {
  const HWND top = system.top_main_window();
  if (top == nullptr) return MainWindowClaim();
  const MainWindowClaim top_claim = system.read_claim(top);
  if (IsSettled(top_claim) && MayTry(launch, top, top_claim)) return top_claim;
  MainWindowClaim found;
  for (HWND window : system.main_windows()) {
    const MainWindowClaim claim = system.read_claim(window);
    if (!MayTry(launch, window, claim)) continue;
    if (found.window == nullptr ||
        (IsStaked(claim) && (!IsStaked(found) || GoesFirst(claim, found)))) {
      found = claim;
    }
  }
  return found;
}

void TakeLaunchLockAgain(CoordinatedLaunch& launch, const LaunchSystem& system) {
  launch.step = LaunchStep::kTakeLaunchLock;
  launch.lock_wait_began = system.now();
}

// Goes to window, whose claim was just read, letting the lock go first: other launches need
// not wait while this one waits on a window.
void BeginHandOver(CoordinatedLaunch& launch, const LaunchSystem& system, HWND window,
                   const MainWindowClaim& claim, HandOverFrom from) {
  if (launch.lock_held) {
    system.release_launch_lock();
    launch.lock_held = false;
  }
  ++launch.peers_tried;
  launch.peer = window;
  launch.peer_process = claim.process_id != 0 ? claim.process_id : system.window_process(window);
  launch.peer_takes_links = claim.state == ClaimState::kTakingLinks;
  launch.hand_over_from = from;
  WaitDeadline(launch, system);
  // A settled window is brought forward at once: a plain launch waits for nothing more.
  launch.step = !launch.has_arguments && IsSettled(claim) ? LaunchStep::kBringPeerForward
                                                          : LaunchStep::kAwaitPeer;
}

// The window could not take the launch: it is passed over, and the launch goes on from where
// it came.
void HandOverFailed(CoordinatedLaunch& launch, const LaunchSystem& system) {
  launch.passed_over.push_back(launch.peer);
  launch.peer = nullptr;
  launch.peer_process = 0;
  launch.peer_takes_links = false;
  switch (launch.hand_over_from) {
    case HandOverFrom::kSearch:
      TakeLaunchLockAgain(launch, system);
      break;
    case HandOverFrom::kEarlierClaim:
      launch.step = LaunchStep::kLookForEarlierClaims;
      break;
    case HandOverFrom::kSettledWindow:
      launch.step = LaunchStep::kLookForSettledWindow;
      break;
  }
}

// The peer is gone, closing, or no longer the window of the process it was.
bool PeerLost(const CoordinatedLaunch& launch, const LaunchSystem& system) {
  return launch.peer_process == 0 || system.is_closing(launch.peer) ||
         system.window_process(launch.peer) != launch.peer_process;
}

bool TakeLaunchLock(CoordinatedLaunch& launch, const LaunchSystem& system) {
  if (launch.exempt) {
    launch.step = LaunchStep::kOpenOwnWindow;
    return true;
  }
  if (launch.lock_generation >= kLaunchLockGenerations) {
    launch.step = LaunchStep::kFindRunningWindow;
    return true;
  }
  switch (system.take_launch_lock(launch.lock_generation, launch.deadline)) {
    case WaitOutcome::kDone:
      launch.lock_held = true;
      launch.step = LaunchStep::kFindRunningWindow;
      return true;
    case WaitOutcome::kTimedOut:
      // Its holder had the launch's whole wait if that began with time left.
      if (launch.lock_wait_began < launch.deadline) {
        launch.lock_holders_waited_on |= 1u << launch.lock_generation;
      }
      ++launch.lock_generation;
      launch.lock_wait_began = system.now();
      return true;
    case WaitOutcome::kPending:
      break;
  }
  return false;
}

bool FindRunningWindow(CoordinatedLaunch& launch, const LaunchSystem& system) {
  // Past the deadline the launch waits on no window before it has its own: its window's
  // claim decides, and the last hand-over reaches the window that stays.
  const bool may_search = launch.peers_tried < kMaxPeersTried && !DeadlinePassed(launch, system);
  const MainWindowClaim found =
      may_search ? FindRunningMainWindow(launch, system) : MainWindowClaim();
  if (found.window == nullptr) {
    launch.step = LaunchStep::kOpenOwnWindow;
  } else {
    BeginHandOver(launch, system, found.window, found, HandOverFrom::kSearch);
  }
  return true;
}

bool AwaitPeer(CoordinatedLaunch& launch, const LaunchSystem& system) {
  if (PeerLost(launch, system)) {
    HandOverFailed(launch, system);
    return true;
  }
  if (!launch.has_arguments) {
    // Bringing a window forward waits for nothing but its claim: a hung window comes forward
    // once it recovers.
    if (IsSettled(system.read_claim(launch.peer))) {
      launch.step = LaunchStep::kBringPeerForward;
      return true;
    }
  } else {
    switch (system.probe(launch.peer, launch.deadline)) {
      case WaitOutcome::kDone:
        break;
      case WaitOutcome::kTimedOut:
        HandOverFailed(launch, system);
        return true;
      case WaitOutcome::kPending:
        return false;
    }
    // A window that takes links keeps doing so until it closes.
    if (launch.peer_takes_links ||
        system.read_claim(launch.peer).state == ClaimState::kTakingLinks) {
      launch.step = LaunchStep::kStartDispatch;
      return true;
    }
  }
  if (DeadlinePassed(launch, system)) {
    HandOverFailed(launch, system);
    return true;
  }
  return false;
}

bool BringPeerForward(CoordinatedLaunch& launch, const LaunchSystem& system) {
  system.allow_foreground(launch.peer_process);
  system.bring_forward(launch.peer);
  launch.step = LaunchStep::kHandedOver;
  return true;
}

bool StartDispatch(CoordinatedLaunch& launch, const LaunchSystem& system) {
  system.allow_foreground(launch.peer_process);
  system.start_dispatch(launch.peer);
  launch.step = LaunchStep::kAwaitDispatch;
  return true;
}

// Goes on to `next` once a wait of the hand-over is done; one that timed out fails it. False
// while it is pending.
bool AfterHandOverWait(CoordinatedLaunch& launch, const LaunchSystem& system, WaitOutcome outcome,
                       LaunchStep next) {
  switch (outcome) {
    case WaitOutcome::kDone:
      launch.step = next;
      return true;
    case WaitOutcome::kTimedOut:
      HandOverFailed(launch, system);
      return true;
    case WaitOutcome::kPending:
      break;
  }
  return false;
}

bool AwaitDispatch(CoordinatedLaunch& launch, const LaunchSystem& system) {
  return AfterHandOverWait(launch, system, system.await_dispatch(launch.deadline),
                           LaunchStep::kConfirmHandOver);
}

bool ConfirmHandOver(CoordinatedLaunch& launch, const LaunchSystem& system) {
  // The plugin reports nothing: a window that took the launch is still there, not closing,
  // and answering.
  if (PeerLost(launch, system)) {
    HandOverFailed(launch, system);
    return true;
  }
  return AfterHandOverWait(launch, system, system.probe(launch.peer, launch.deadline),
                           LaunchStep::kHandedOver);
}

void WriteOwnClaim(CoordinatedLaunch& launch, const LaunchSystem& system, ClaimState state) {
  system.write_claim(launch.own_window,
                     ClaimValue(state, launch.claim_since, HeldLockGeneration(launch)));
}

bool LookForEarlierClaims(CoordinatedLaunch& launch, const LaunchSystem& system) {
  if (launch.peers_tried >= kMaxPeersTried) {
    launch.step = LaunchStep::kStartUi;
    return true;
  }
  launch.claims_to_read = system.main_windows();
  launch.claims_read = 0;
  launch.earliest = nullptr;
  launch.step = LaunchStep::kReadClaim;
  return true;
}

bool ReadClaim(CoordinatedLaunch& launch, const LaunchSystem& system) {
  if (launch.claims_read == launch.claims_to_read.size()) {
    if (launch.earliest != nullptr) {
      BeginHandOver(launch, system, launch.earliest, launch.earliest_claim,
                    HandOverFrom::kEarlierClaim);
    } else {
      launch.step = LaunchStep::kStartUi;
    }
    return true;
  }
  const HWND window = launch.claims_to_read[launch.claims_read];
  const MainWindowClaim claim = system.read_claim(window);
  // A claim being staked may be earlier: its time is taken a moment later, so it is waited
  // for; one that stays so past the deadline counts as none, which is later.
  if (claim.state == ClaimState::kStaking) {
    const uint64_t deadline = launch.deadline;
    if (WaitDeadline(launch, system) != deadline) return true;
    if (!DeadlinePassed(launch, system)) return false;
  }
  ++launch.claims_read;
  if (!IsStaked(claim) || !MayTry(launch, window, claim)) return true;
  MainWindowClaim own;
  own.state = ClaimState::kStaked;
  own.since = launch.claim_since;
  own.process_id = system.window_process(launch.own_window);
  own.window = launch.own_window;
  const MainWindowClaim& reference = launch.earliest != nullptr ? launch.earliest_claim : own;
  if (GoesFirst(claim, reference)) {
    launch.earliest = window;
    launch.earliest_claim = claim;
  }
  return true;
}

bool LookForSettledWindow(CoordinatedLaunch& launch, const LaunchSystem& system) {
  if (launch.peers_tried < kMaxPeersTried) {
    for (HWND window : system.main_windows()) {
      const MainWindowClaim claim = system.read_claim(window);
      if (IsSettled(claim) && MayTry(launch, window, claim)) {
        BeginHandOver(launch, system, window, claim, HandOverFrom::kSettledWindow);
        return true;
      }
    }
  }
  launch.step = LaunchStep::kSettle;
  return true;
}

bool Settle(CoordinatedLaunch& launch, const LaunchSystem& system) {
  // A window beside the main window has staked nothing: its claim is as of now.
  if (launch.claim_since == 0) launch.claim_since = system.claim_clock();
  system.write_claim(launch.own_window, ClaimValue(ClaimState::kSettled, launch.claim_since));
  launch.step = LaunchStep::kReleaseLaunchLock;
  return true;
}

}  // namespace

CoordinatedLaunch BeginLaunch(bool has_arguments, bool exempt, const LaunchSystem& system) {
  CoordinatedLaunch launch;
  launch.has_arguments = has_arguments;
  launch.exempt = exempt;
  launch.lock_wait_began = system.now();
  launch.deadline = launch.lock_wait_began + kLaunchDeadlineMilliseconds;
  return launch;
}

bool IsWindowLaunchStep(LaunchStep step) {
  switch (step) {
    case LaunchStep::kOpenOwnWindow:
    case LaunchStep::kStartUi:
    case LaunchStep::kRenderFirstFrame:
    case LaunchStep::kHandedOver:
    case LaunchStep::kRunning:
      return true;
    default:
      return false;
  }
}

bool RunLaunchStep(CoordinatedLaunch& launch, const LaunchSystem& system) {
  switch (launch.step) {
    case LaunchStep::kTakeLaunchLock:
      return TakeLaunchLock(launch, system);
    case LaunchStep::kFindRunningWindow:
      return FindRunningWindow(launch, system);
    case LaunchStep::kAwaitPeer:
      return AwaitPeer(launch, system);
    case LaunchStep::kBringPeerForward:
      return BringPeerForward(launch, system);
    case LaunchStep::kStartDispatch:
      return StartDispatch(launch, system);
    case LaunchStep::kAwaitDispatch:
      return AwaitDispatch(launch, system);
    case LaunchStep::kConfirmHandOver:
      return ConfirmHandOver(launch, system);
    case LaunchStep::kAnnounceClaim:
      WriteOwnClaim(launch, system, ClaimState::kStaking);
      launch.step = LaunchStep::kTakeClaimTime;
      return true;
    case LaunchStep::kTakeClaimTime:
      launch.claim_since = system.claim_clock();
      launch.step = LaunchStep::kWriteClaim;
      return true;
    case LaunchStep::kWriteClaim:
      WriteOwnClaim(launch, system, ClaimState::kStaked);
      launch.step = LaunchStep::kWaitPastClaimTime;
      return true;
    case LaunchStep::kWaitPastClaimTime:
      system.wait_past_claim_clock(launch.claim_since);
      launch.step = LaunchStep::kLookForEarlierClaims;
      return true;
    case LaunchStep::kLookForEarlierClaims:
      return LookForEarlierClaims(launch, system);
    case LaunchStep::kReadClaim:
      return ReadClaim(launch, system);
    case LaunchStep::kLookForSettledWindow:
      return LookForSettledWindow(launch, system);
    case LaunchStep::kSettle:
      return Settle(launch, system);
    case LaunchStep::kReleaseLaunchLock:
      AbandonLaunch(launch, system);
      launch.step = LaunchStep::kRenderFirstFrame;
      return true;
    case LaunchStep::kTakeLinks:
      system.write_claim(launch.own_window,
                         ClaimValue(ClaimState::kTakingLinks, launch.claim_since));
      launch.step = LaunchStep::kRunning;
      return true;
    case LaunchStep::kOpenOwnWindow:
    case LaunchStep::kStartUi:
    case LaunchStep::kRenderFirstFrame:
    case LaunchStep::kHandedOver:
    case LaunchStep::kRunning:
      break;
  }
  return false;
}

void RunLaunch(CoordinatedLaunch& launch, const LaunchSystem& system) {
  while (!IsWindowLaunchStep(launch.step)) {
    if (!RunLaunchStep(launch, system)) system.pause();
  }
}

void OwnWindowOpened(CoordinatedLaunch& launch, HWND own_window) {
  launch.own_window = own_window;
  launch.peers_tried = 0;
  launch.step = launch.exempt ? LaunchStep::kStartUi : LaunchStep::kAnnounceClaim;
}

void UiStarted(CoordinatedLaunch& launch) {
  launch.peers_tried = 0;
  launch.step = launch.exempt ? LaunchStep::kSettle : LaunchStep::kLookForSettledWindow;
}

void FirstFrameRendered(CoordinatedLaunch& launch) {
  if (launch.step == LaunchStep::kRenderFirstFrame) launch.step = LaunchStep::kTakeLinks;
}

void AbandonLaunch(CoordinatedLaunch& launch, const LaunchSystem& system) {
  if (!launch.lock_held) return;
  system.release_launch_lock();
  launch.lock_held = false;
}
