/*
 * Searches depth first through the orders in which the steps of several launches, their windows
 * and the user can follow each other, on a simulated machine instead of real windows and mutexes.
 * The coordination code under test runs unchanged: SystemOf hands it a LaunchSystem whose calls
 * read and change a Model and return kPending where a real one would block. Explorer copies the
 * Model for each possible action, applies it to the copy, checks the step and recurses, so a
 * branch never disturbs its siblings. States already seen are skipped by hash, and the clock moves
 * only when no action can. The first broken rule ends the search and is returned with the steps
 * that led to it.
 */
#include "tests/launcher/launch_model.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

constexpr int kNobody = -1;
// Negative like kNobody, so it can never be taken for a launch's index. Tests for holder >= 0
// leave it out: it has no process that could die or be noted as waited on, and its lock is never
// let go.
constexpr int kSquatter = -2;

// A process is hung while the clock is below hung_until, so 0 means not hung and kForever means it
// never recovers. Death is noted in dead by EndDeadProcesses once the clock reaches dies_at.
struct Process {
  DWORD id = 0;
  uint64_t hung_until = 0;
  uint64_t dies_at = kForever;
  bool dead = false;
};

// process is an index into Model::processes, not a system process id. Exactly one of launch and
// running is set, and it tells a window opened by a launch from one that was there at the start.
struct Window {
  HWND handle = nullptr;
  int process = 0;
  int launch = kNobody;  // the launch whose own window it is; kNobody for a running one
  int running = kNobody;  // the scenario's running window it is
  bool alive = true;
  bool closing = false;
  bool closed_by_user = false;
  uintptr_t claim = 0;
  std::vector<std::string> links;  // what reached its UI
  int brought_forward = 0;
};

// A link on its way to a window. Delivery and return are separate, since a window can take the
// link and then hang before the call comes back to the sender.
struct Dispatch {
  int launch = 0;
  HWND window = nullptr;
  bool delivered = false;
  bool returned = false;
};

// The launch state that the code under test works on, together with what only the model and its
// checks need to remember about that launch.
struct Actor {
  CoordinatedLaunch launch;
  int process = 0;
  bool started = false;
  bool hang_applied = false;
  int deadline_moves = 0;
  HWND brought_forward = nullptr;
  // When its current wait for the launch lock began, and the processes it has waited on until
  // its deadline: a lock holder, a window that did not answer or take its link in time.
  uint64_t lock_wait_began = 0;
  std::vector<int> waited_on;
};

// Copied whole for every branch, so its parts refer to each other by index or by handle and never
// by pointer. Only scenario is shared by the copies, and it must outlive them.
struct Model {
  const Scenario* scenario = nullptr;
  uint64_t clock = 0;
  // Stamps for claims, apart from clock. It moves only when a launch waits past a stamp, so two
  // launches that read it before either has waited get the same stamp, and the tie between equal
  // claims is explored too.
  uint64_t claim_clock = 1;
  int lock_holder[kLaunchLockGenerations] = {};
  std::vector<Process> processes;
  std::vector<Window> windows;
  std::vector<HWND> z_order;  // the top window first
  std::vector<Dispatch> dispatches;
  std::vector<Actor> actors;
  uintptr_t next_handle = 0x100;
  std::string violation;
};

// Also finds windows that are already destroyed, so callers test alive themselves. The pointer is
// good only until a window is added to the vector.
Window* FindWindow(Model& model, HWND handle) {
  for (Window& window : model.windows) {
    if (window.handle == handle) return &window;
  }
  return nullptr;
}

bool ProcessRuns(const Model& model, int process) {
  const Process& p = model.processes[process];
  // The end of a hang is exclusive: a process hung until 5000 runs again when the clock is exactly
  // 5000, which is where NextTimer stops.
  return !p.dead && model.clock >= p.hung_until;
}

bool IsDone(const Actor& actor) {
  return actor.launch.step == LaunchStep::kRunning || actor.launch.step == LaunchStep::kHandedOver;
}

// Whether the window's thread takes messages: a running window whose process runs, or a
// launch's window once its message loop runs.
bool Pumps(const Model& model, const Window& window) {
  if (!window.alive || !ProcessRuns(model, window.process)) return false;
  if (window.launch == kNobody) return true;
  const LaunchStep step = model.actors[window.launch].launch.step;
  // Before these steps, as at kStartUi, a launch's window exists and a search finds it, but a
  // probe of it stays pending and no link can be delivered to it.
  return step == LaunchStep::kRenderFirstFrame || step == LaunchStep::kTakeLinks ||
         step == LaunchStep::kRunning;
}

bool IsFoundBySearch(const Window& window) { return window.alive && !window.closing; }

void Violate(Model& model, const std::string& what) {
  // Keeps the first violation only, since what follows in the same step may be no more than its
  // consequence.
  if (model.violation.empty()) model.violation = what;
}

std::string LaunchName(int index) { return "L" + std::to_string(index); }

void CheckWaitDeadline(Model& model, int actor, uint64_t deadline) {
  // Looks at the deadline asked for, not at the clock, so a wait that would run too long is caught
  // when it begins.
  if (deadline > model.actors[actor].launch.deadline) {
    Violate(model, LaunchName(actor) + " waits until " + std::to_string(deadline) +
                       ", past its deadline " + std::to_string(model.actors[actor].launch.deadline));
  }
}

// A wait on the process of window is pending: it must not be one the launch has waited on.
void CheckNotWaitedOnAgain(Model& model, int actor, const Window& window) {
  const std::vector<int>& waited_on = model.actors[actor].waited_on;
  if (std::find(waited_on.begin(), waited_on.end(), window.process) != waited_on.end()) {
    Violate(model, LaunchName(actor) + " waits again on a process it has waited on until its deadline");
  }
}

void WaitedOn(Model& model, int actor, int process) {
  std::vector<int>& waited_on = model.actors[actor].waited_on;
  // Each process is entered once, so running into the same process again leaves the state and its
  // hash as they were.
  if (std::find(waited_on.begin(), waited_on.end(), process) == waited_on.end()) waited_on.push_back(process);
}

void DestroyWindow(Model& model, Window& window) {
  // The entry stays in windows, marked dead: dispatches and launches may still hold its handle,
  // and CheckEnd still counts the links it took. Only the z-order forgets it.
  window.alive = false;
  model.z_order.erase(std::remove(model.z_order.begin(), model.z_order.end(), window.handle),
                      model.z_order.end());
}

// The system that launch `index` sees: the model, never blocking.
LaunchSystem SystemOf(Model& model, int index) {
  // The callbacks keep this address, so the LaunchSystem serves this one copy of the model. It is
  // built anew for each step rather than stored.
  Model* m = &model;
  LaunchSystem system;
  system.now = [m] { return m->clock; };
  system.pause = [] {};
  system.take_launch_lock = [m, index](int generation, uint64_t deadline) {
    CheckWaitDeadline(*m, index, deadline);
    int& holder = m->lock_holder[generation];
    // A dead process leaves its lock entry in place, and the next launch to ask takes it over, as
    // with an abandoned mutex. If lock_holder[0] is 1 and the process of L1 is dead, L0 gets
    // generation 0 at once.
    const bool abandoned = holder >= 0 && m->processes[m->actors[holder].process].dead;
    if (holder == kNobody || abandoned || holder == index) {
      holder = index;
      return WaitOutcome::kDone;
    }
    // Comes after the test for a free lock, so a lock that is free at the very deadline is still
    // taken rather than timed out.
    if (m->clock < deadline) return WaitOutcome::kPending;
    // A wait that began at the deadline or later was only a look at the lock and does not count as
    // having waited on its holder.
    if (holder >= 0 && m->actors[index].lock_wait_began < deadline) {
      WaitedOn(*m, index, m->actors[holder].process);
    }
    return WaitOutcome::kTimedOut;
  };
  system.release_launch_lock = [m, index] {
    // Goes over all generations, as the caller does not say which one it holds. Without a lock it
    // changes nothing.
    for (int& holder : m->lock_holder) {
      if (holder == index) holder = kNobody;
    }
  };
  system.top_main_window = [m] {
    for (HWND handle : m->z_order) {
      if (IsFoundBySearch(*FindWindow(*m, handle))) return handle;
    }
    return static_cast<HWND>(nullptr);
  };
  system.main_windows = [m] {
    std::vector<HWND> found;
    for (HWND handle : m->z_order) {
      if (IsFoundBySearch(*FindWindow(*m, handle))) found.push_back(handle);
    }
    return found;
  };
  system.read_claim = [m](HWND handle) {
    Window* window = FindWindow(*m, handle);
    // A window that is gone reads as claim value 0 of process 0, so a launch may go on reading a
    // list of windows while some of them disappear.
    if (window == nullptr || !window->alive) return ClaimFromValue(handle, 0, 0);
    return ClaimFromValue(handle, window->claim, m->processes[window->process].id);
  };
  system.write_claim = [m, index](HWND handle, uintptr_t value) {
    Window* window = FindWindow(*m, handle);
    if (window == nullptr || window->launch != index) {
      Violate(*m, LaunchName(index) + " writes the claim of a window not its own");
      return;
    }
    window->claim = value;
  };
  system.claim_clock = [m] { return m->claim_clock; };
  system.wait_past_claim_clock = [m](uint64_t stamp) {
    // Never blocks and never turns back: with stamp 3, a claim clock of 3 becomes 4, while one of
    // 5 stays 5.
    m->claim_clock = std::max(m->claim_clock, stamp + 1);
  };
  system.window_process = [m](HWND handle) {
    Window* window = FindWindow(*m, handle);
    return window != nullptr && window->alive ? m->processes[window->process].id : DWORD{0};
  };
  system.is_closing = [m](HWND handle) {
    Window* window = FindWindow(*m, handle);
    // A window that is gone counts as closing, so a caller needs no separate test for it.
    return window == nullptr || !window->alive || window->closing;
  };
  system.probe = [m, index](HWND handle, uint64_t deadline) {
    CheckWaitDeadline(*m, index, deadline);
    Window* window = FindWindow(*m, handle);
    if (window == nullptr || !window->alive) return WaitOutcome::kTimedOut;
    // Tested before the deadline, so a window that recovers exactly then still answers. The
    // process is noted as waited on only when this fails and the time is up.
    if (Pumps(*m, *window)) return WaitOutcome::kDone;
    if (m->clock < deadline) {
      CheckNotWaitedOnAgain(*m, index, *window);
      return WaitOutcome::kPending;
    }
    WaitedOn(*m, index, window->process);
    return WaitOutcome::kTimedOut;
  };
  system.allow_foreground = [](DWORD) {};
  system.bring_forward = [m, index](HWND handle) {
    // The z-order stays as it is. The handle is kept for CheckEnd, which compares it with the main
    // window that is left.
    Window* window = FindWindow(*m, handle);
    if (window != nullptr) ++window->brought_forward;
    m->actors[index].brought_forward = handle;
  };
  system.start_dispatch = [m, index](HWND handle) {
    // Only puts the link on its way. The window gets it through a kDeliver action of its own, so
    // other launches' steps can fall between sending and arrival.
    Dispatch dispatch;
    dispatch.launch = index;
    dispatch.window = handle;
    m->dispatches.push_back(dispatch);
  };
  system.await_dispatch = [m, index](uint64_t deadline) {
    CheckWaitDeadline(*m, index, deadline);
    // Searched from the back to find the launch's latest dispatch. Earlier ones, to windows it
    // gave up on, stay in the list and can still be delivered later.
    for (auto dispatch = m->dispatches.rbegin(); dispatch != m->dispatches.rend(); ++dispatch) {
      if (dispatch->launch != index) continue;
      Window* window = FindWindow(*m, dispatch->window);
      // A message to a window that is gone returns at once.
      if (dispatch->returned || window == nullptr || !window->alive) return WaitOutcome::kDone;
      if (m->clock < deadline) {
        CheckNotWaitedOnAgain(*m, index, *window);
        return WaitOutcome::kPending;
      }
      WaitedOn(*m, index, window->process);
      return WaitOutcome::kTimedOut;
    }
    return m->clock >= deadline ? WaitOutcome::kTimedOut : WaitOutcome::kPending;
  };
  return system;
}

// One thing that can happen next.
struct Action {
  enum Kind {
    kLaunchStep,        // the launch's next step of its own
    kWindowLaunchStep,  // what the window launch does at the launch's step
    kDeliver,           // a dispatch reaches its window
    kReturn,            // a delivered dispatch returns, its window having recovered
    kStartClosing,      // the user closes a running window
    kCloseDone,         // and it is gone
    kAdvanceClock,
  } kind;
  // What it counts depends on kind: a launch for the two launch steps, an entry of dispatches for
  // kDeliver and kReturn, a running window of the scenario for the two closing kinds. It is unused
  // when the clock advances.
  int index = 0;
};

// Needs the model as it was before the action, because a launch's step is named by where it stands
// now, and applying the action moves it on.
std::string Describe(const Model& model, const Action& action) {
  switch (action.kind) {
    case Action::kLaunchStep:
    case Action::kWindowLaunchStep:
      return LaunchName(action.index) + " " + LaunchStepName(model.actors[action.index].launch.step);
    case Action::kDeliver:
      return "the link of " + LaunchName(model.dispatches[action.index].launch) + " reaches its window";
    case Action::kReturn:
      return "the dispatch of " + LaunchName(model.dispatches[action.index].launch) + " returns";
    case Action::kStartClosing:
      return "the user closes running window R" + std::to_string(action.index);
    case Action::kCloseDone:
      return "running window R" + std::to_string(action.index) + " is gone";
    case Action::kAdvanceClock:
      break;
  }
  return "time passes";
}

void StartLaunches(Model& model) {
  for (size_t i = 0; i < model.actors.size(); ++i) {
    Actor& actor = model.actors[i];
    // Called at setup and after each move of the clock. started keeps a launch from beginning
    // twice, which would throw away its progress.
    if (actor.started || model.clock < model.scenario->launches[i].start) continue;
    const LaunchSystem system = SystemOf(model, static_cast<int>(i));
    actor.launch = BeginLaunch(!model.scenario->launches[i].link.empty(), false, system);
    actor.started = true;
    actor.lock_wait_began = model.clock;
  }
}

void EndDeadProcesses(Model& model) {
  for (size_t p = 0; p < model.processes.size(); ++p) {
    Process& process = model.processes[p];
    if (process.dead || model.clock < process.dies_at) continue;
    process.dead = true;
    for (Window& window : model.windows) {
      if (window.alive && window.process == static_cast<int>(p)) DestroyWindow(model, window);
    }
  }
}

// The next moment at which something changes by itself: a launch starts, a deadline comes, a
// process recovers or dies.
uint64_t NextTimer(const Model& model) {
  uint64_t next = kForever;
  const auto consider = [&](uint64_t at) {
    // Only moments strictly after the clock count, so each advance makes progress. At clock 1000,
    // with a deadline at 3000 and a hang until 5000, the result is 3000; with nothing left to come
    // it stays kForever.
    if (at > model.clock && at < next) next = at;
  };
  for (size_t i = 0; i < model.actors.size(); ++i) {
    const Actor& actor = model.actors[i];
    if (!actor.started) consider(model.scenario->launches[i].start);
    // The deadline of a launch that is done or dead changes nothing, and stopping there would only
    // add states.
    if (actor.started && !IsDone(actor) && !model.processes[actor.process].dead) {
      consider(actor.launch.deadline);
    }
  }
  for (const Process& process : model.processes) {
    if (process.dead) continue;
    if (process.hung_until != kForever) consider(process.hung_until);
    if (process.dies_at != kForever) consider(process.dies_at);
  }
  return next;
}

bool IsHandOverStep(LaunchStep step) {
  // The steps at which a launch deals with another window. CheckStep demands that it holds no
  // launch lock at any of them, so a hung window cannot hold up other launches through the lock.
  return step == LaunchStep::kAwaitPeer || step == LaunchStep::kBringPeerForward ||
         step == LaunchStep::kStartDispatch || step == LaunchStep::kAwaitDispatch ||
         step == LaunchStep::kConfirmHandOver;
}

// What the window launch does at the launch's step; false when it does nothing there.
bool TakeWindowLaunchStep(Model& model, int index) {
  Actor& actor = model.actors[index];
  switch (actor.launch.step) {
    case LaunchStep::kOpenOwnWindow: {
      // The new window starts with claim value 0 and on top of the z-order, so other launches can
      // find it before its launch has written a claim.
      Window window;
      window.handle = reinterpret_cast<HWND>(model.next_handle++);
      window.process = actor.process;
      window.launch = index;
      model.windows.push_back(window);
      model.z_order.insert(model.z_order.begin(), window.handle);
      OwnWindowOpened(actor.launch, window.handle);
      return true;
    }
    case LaunchStep::kStartUi:
      UiStarted(actor.launch);
      return true;
    case LaunchStep::kRenderFirstFrame:
      FirstFrameRendered(actor.launch);
      return true;
    case LaunchStep::kHandedOver: {
      Window* own = FindWindow(model, actor.launch.own_window);
      // False once the window is gone or if there never was one. A launch that handed over then
      // offers no more moves, which lets the search come to an end.
      if (own == nullptr || !own->alive) return false;
      if (!own->links.empty()) Violate(model, LaunchName(index) + "'s window gave way after its UI took a link");
      DestroyWindow(model, *own);
      return true;
    }
    default:
      return false;
  }
}

// False means that nothing happened, as with a wait still pending. The caller then drops the copy
// it passed in, except that it looks for a violation first.
bool Apply(Model& model, const Action& action) {
  switch (action.kind) {
    case Action::kLaunchStep: {
      const LaunchSystem system = SystemOf(model, action.index);
      return RunLaunchStep(model.actors[action.index].launch, system);
    }
    case Action::kWindowLaunchStep:
      return TakeWindowLaunchStep(model, action.index);
    case Action::kDeliver: {
      Dispatch& dispatch = model.dispatches[action.index];
      Window& window = *FindWindow(model, dispatch.window);
      const std::string& link = model.scenario->launches[dispatch.launch].link;
      // The link is recorded even if the check below fails. Whether it counts as received depends
      // on the claim's state at the moment of delivery, not when it was sent.
      window.links.push_back(link);
      if (ClaimFromValue(window.handle, window.claim, 0).state != ClaimState::kTakingLinks) {
        Violate(model, "the link of " + LaunchName(dispatch.launch) +
                           " reached a window whose UI does not take links yet: it is lost");
      }
      dispatch.delivered = true;
      const uint64_t hang = window.running != kNobody
                                ? model.scenario->running[window.running].hangs_in_dispatch_for
                                : 0;
      // A hang of 50 at clock 100 makes the process hung until 150. The sender's dispatch stays
      // delivered but not returned, and kReturn is offered only from 150 on.
      if (hang > 0) {
        model.processes[window.process].hung_until = model.clock + hang;
      } else {
        dispatch.returned = true;
      }
      return true;
    }
    case Action::kReturn:
      model.dispatches[action.index].returned = true;
      return true;
    case Action::kStartClosing:
    case Action::kCloseDone:
      for (Window& window : model.windows) {
        // The action carries the number of the running window in the scenario, not its place in
        // windows.
        if (window.running != action.index) continue;
        if (action.kind == Action::kStartClosing) {
          window.closing = true;
          // Stays set after the window is destroyed, since CheckEnd must still know that the user
          // closed one.
          window.closed_by_user = true;
        } else {
          DestroyWindow(model, window);
        }
      }
      return true;
    case Action::kAdvanceClock:
      // The clock moves first, since both calls below compare against the new time. The caller
      // makes sure that NextTimer is not kForever.
      model.clock = NextTimer(model);
      StartLaunches(model);
      EndDeadProcesses(model);
      return true;
  }
  return false;
}

std::vector<Action> CandidateActions(const Model& model) {
  std::vector<Action> actions;
  for (size_t i = 0; i < model.actors.size(); ++i) {
    const Actor& actor = model.actors[i];
    // A launch whose process is hung or dead takes no steps. One that is merely waiting is still
    // offered here, and Apply finds out whether its wait has ended.
    if (!actor.started || !ProcessRuns(model, actor.process)) continue;
    const int index = static_cast<int>(i);
    actions.push_back({IsWindowLaunchStep(actor.launch.step) ? Action::kWindowLaunchStep
                                                             : Action::kLaunchStep,
                       index});
  }
  for (size_t d = 0; d < model.dispatches.size(); ++d) {
    const Dispatch& dispatch = model.dispatches[d];
    const Window* window = nullptr;
    for (const Window& w : model.windows) {
      if (w.handle == dispatch.window) window = &w;
    }
    // A dispatch to a destroyed window is never delivered. Its sender learns that from
    // await_dispatch, which reports it as done.
    if (window == nullptr || !Pumps(model, *window)) continue;
    if (!dispatch.delivered) actions.push_back({Action::kDeliver, static_cast<int>(d)});
    if (dispatch.delivered && !dispatch.returned) actions.push_back({Action::kReturn, static_cast<int>(d)});
  }
  for (const Window& window : model.windows) {
    if (window.running == kNobody || !window.alive) continue;
    if (!window.closing && model.scenario->running[window.running].may_start_closing) {
      actions.push_back({Action::kStartClosing, window.running});
    }
    // Closing and being gone are two actions, so a link already on its way can still reach the
    // window in between.
    if (window.closing) actions.push_back({Action::kCloseDone, window.running});
  }
  return actions;
}

// What must hold after every step.
void CheckStep(Model& model, const Model& before, const Action& action) {
  for (size_t i = 0; i < model.actors.size(); ++i) {
    Actor& actor = model.actors[i];
    const Actor& was = before.actors[i];
    const std::string name = LaunchName(static_cast<int>(i));
    if (!actor.started) continue;
    if (IsHandOverStep(actor.launch.step)) {
      // Asks both the launch's own flag and the model's lock table, so a launch that clears its
      // flag but forgets to release is caught as well.
      bool holds = actor.launch.lock_held;
      for (int holder : model.lock_holder) holds = holds || holder == static_cast<int>(i);
      if (holds) Violate(model, name + " keeps the launch lock while it waits on another window");
    }
    // A launch that began in this very step has no earlier state to compare with, and its first
    // deadline must not count as a move.
    if (!was.started) continue;
    const LaunchStep from = was.launch.step;
    const LaunchStep to = actor.launch.step;
    if (to == LaunchStep::kFindRunningWindow && from != to && from != LaunchStep::kTakeLaunchLock) {
      Violate(model, name + " searches on without taking the launch lock again");
    }
    // Only a peer newly chosen in this step is judged, against the claims as they stand now. It
    // must be settled already, or have staked a claim that precedes the launch's own.
    if (actor.launch.peer != nullptr && actor.launch.peer != was.launch.peer &&
        actor.launch.hand_over_from == HandOverFrom::kEarlierClaim) {
      const Window* own = FindWindow(model, actor.launch.own_window);
      const Window* peer = FindWindow(model, actor.launch.peer);
      const MainWindowClaim own_claim =
          ClaimFromValue(own->handle, own->claim, model.processes[own->process].id);
      const MainWindowClaim peer_claim =
          ClaimFromValue(peer->handle, peer->claim, model.processes[peer->process].id);
      if (!IsSettled(peer_claim) && !(IsStaked(peer_claim) && ClaimPrecedes(peer_claim, own_claim))) {
        Violate(model, name + " gives way to a later claim");
      }
    }
    if (actor.launch.deadline != was.launch.deadline) {
      ++actor.deadline_moves;
      // The deadline may move once in a launch's life, and then to no later than
      // kLastHandOverMilliseconds from now. This keeps the total wait bounded.
      if (actor.deadline_moves > 1 ||
          actor.launch.deadline > model.clock + kLastHandOverMilliseconds) {
        Violate(model, name + "'s deadline moves to " + std::to_string(actor.launch.deadline) +
                           " at " + std::to_string(model.clock) + ": more than the last hand-over");
      }
    }
  }
  (void)action;
}

// Where each launch's current wait for the launch lock began: when it came to that step or
// to that generation.
void NoteLockWaits(Model& model, const Model& before) {
  for (size_t i = 0; i < model.actors.size(); ++i) {
    Actor& actor = model.actors[i];
    const Actor& was = before.actors[i];
    if (actor.launch.step != LaunchStep::kTakeLaunchLock) continue;
    // A clock that moves while the launch stays at the same generation does not restart the wait.
    // If generation 0 times out at a deadline of 20, the wait for generation 1 begins at 20, which
    // is not before the deadline, so that holder is not noted as waited on.
    if (!was.started || was.launch.step != LaunchStep::kTakeLaunchLock ||
        was.launch.lock_generation != actor.launch.lock_generation) {
      actor.lock_wait_began = model.clock;
    }
  }
}

void ApplyScheduledHangs(Model& model) {
  for (size_t i = 0; i < model.actors.size(); ++i) {
    Actor& actor = model.actors[i];
    const ScenarioLaunch& planned = model.scenario->launches[i];
    // The hang strikes on arrival at the step, before the step is taken. hang_applied makes it
    // strike once, even if the launch comes to that step again.
    if (!actor.started || actor.hang_applied || actor.launch.step != planned.hang_at) continue;
    actor.hang_applied = true;
    model.processes[actor.process].hung_until = planned.hang_until;
  }
}

// What the user got, once nothing more can happen.
void CheckEnd(Model& model) {
  const Scenario& scenario = *model.scenario;
  bool closed_by_user = false;
  for (const Window& window : model.windows) closed_by_user = closed_by_user || window.closed_by_user;
  // A launch whose process died, or stays hung past the end, is the user's loss, not the
  // others' fault.
  const auto gone = [&](const Actor& actor) {
    const Process& process = model.processes[actor.process];
    // At an end no timer is left, so a process still hung here is one that never recovers.
    return process.dead || model.clock < process.hung_until;
  };
  for (size_t i = 0; i < model.actors.size(); ++i) {
    const Actor& actor = model.actors[i];
    if (gone(actor)) continue;
    if (!IsDone(actor)) {
      Violate(model, LaunchName(static_cast<int>(i)) + " waits for ever at " +
                         LaunchStepName(actor.launch.step));
      return;
    }
  }
  std::vector<const Window*> main_windows;
  for (const Window& window : model.windows) {
    if (!window.alive || window.closing) continue;
    if (window.launch != kNobody && model.processes[window.process].dead) continue;
    // Windows that only staked a claim do not count. The process id can be 0 here because just the
    // claim's state is used.
    if (IsSettled(ClaimFromValue(window.handle, window.claim, 0))) main_windows.push_back(&window);
  }
  // Past the bounds, a launch may open its own window while a hung one is still there, so two are
  // allowed. If the user closed a window, having none left is allowed as well.
  const size_t most = scenario.hung_past_the_bounds ? 2 : 1;
  const size_t least = closed_by_user ? 0 : 1;
  if (main_windows.size() > most || main_windows.size() < least) {
    Violate(model, "the user is left with " + std::to_string(main_windows.size()) + " main windows");
    return;
  }
  for (size_t i = 0; i < model.actors.size(); ++i) {
    const Actor& actor = model.actors[i];
    const std::string& link = scenario.launches[i].link;
    const std::string name = LaunchName(static_cast<int>(i));
    if (gone(actor)) continue;
    if (link.empty()) {
      // A plain launch that runs its own window had nothing to bring forward.
      if (actor.launch.step != LaunchStep::kHandedOver) continue;
      const Window* brought = FindWindow(model, actor.brought_forward);
      if (!closed_by_user && !scenario.hung_past_the_bounds &&
          std::find(main_windows.begin(), main_windows.end(), brought) == main_windows.end()) {
        Violate(model, name + " brought forward a window that is not the main window");
      }
      continue;
    }
    // A window that the user closed may have taken a link that its launch then took to a
    // window of its own: it came twice, but only one window shows it.
    size_t shown = actor.launch.step == LaunchStep::kRunning ? 1 : 0;
    size_t closed = 0;
    for (const Window& window : model.windows) {
      // Links are matched by their text, so launches in one scenario need different links or they
      // would be credited with each other's. Destroyed windows are counted too.
      const size_t times = static_cast<size_t>(std::count(window.links.begin(), window.links.end(), link));
      (window.closed_by_user ? closed : shown) += times;
    }
    // A link given up on at a hung window can still arrive there after its launch has taken it
    // elsewhere, hence two in such scenarios.
    const size_t at_most = scenario.hung_past_the_bounds ? 2 : 1;
    if (shown + closed == 0) Violate(model, "the link of " + name + " is lost");
    if (shown > at_most) Violate(model, "the link of " + name + " arrives " + std::to_string(shown) + " times");
  }
}

void Append(std::string& key, uint64_t value) {
  // Eight raw bytes for every value, so neighbouring numbers in the key cannot run into each
  // other.
  key.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

template <typename Handle>
void AppendHandle(std::string& key, Handle handle) {
  Append(key, reinterpret_cast<uintptr_t>(handle));
}

// Two models with equal hashes are treated as one state. A field that affects later steps or
// checks has to be in the key, or schedules that differ only in it are silently skipped.
uint64_t StateHash(const Model& model) {
  std::string key;
  Append(key, model.clock);
  Append(key, model.claim_clock);
  // The offset keeps the special holders apart from launches and above zero: kSquatter becomes 1,
  // kNobody 2 and launch 0 becomes 3.
  for (int holder : model.lock_holder) Append(key, static_cast<uint64_t>(holder + 3));
  for (const Process& process : model.processes) {
    // A hang that is over counts as 0, so processes that recovered at different times fall into
    // the same state.
    Append(key, model.clock < process.hung_until ? process.hung_until : 0);
    Append(key, process.dead);
  }
  for (const Window& window : model.windows) {
    // Three flags in one number: a window alive, closing and closed by the user gives 4 + 2 + 1 =
    // 7.
    Append(key, window.alive * 4 + window.closing * 2 + window.closed_by_user);
    Append(key, window.claim);
    Append(key, window.links.size());
    for (const std::string& link : window.links) key += link + '\n';
    Append(key, static_cast<uint64_t>(window.brought_forward));
  }
  for (HWND handle : model.z_order) AppendHandle(key, handle);
  for (const Dispatch& dispatch : model.dispatches) {
    Append(key, dispatch.launch * 4 + dispatch.delivered * 2 + dispatch.returned);
    AppendHandle(key, dispatch.window);
  }
  for (const Actor& actor : model.actors) {
    const CoordinatedLaunch& l = actor.launch;
    Append(key, actor.started * 2 + actor.hang_applied);
    Append(key, static_cast<uint64_t>(l.step));
    Append(key, l.deadline);
    Append(key, l.last_hand_over_given);
    Append(key, static_cast<uint64_t>(l.lock_generation));
    Append(key, l.lock_held);
    Append(key, l.lock_wait_began < l.deadline);
    Append(key, l.lock_holders_waited_on);
    for (HWND window : l.passed_over) AppendHandle(key, window);
    Append(key, l.peers_tried);
    AppendHandle(key, l.peer);
    Append(key, l.peer_process);
    Append(key, l.peer_takes_links);
    Append(key, static_cast<uint64_t>(l.hand_over_from));
    AppendHandle(key, l.own_window);
    Append(key, l.claim_since);
    for (HWND window : l.claims_to_read) AppendHandle(key, window);
    Append(key, l.claims_read);
    AppendHandle(key, l.earliest);
    AppendHandle(key, actor.brought_forward);
    // take_launch_lock asks only whether the wait began before a deadline, so the exact time is
    // left out. Under a deadline of 1000, waits begun at 0 and at 500 share a state.
    Append(key, actor.lock_wait_began < l.deadline);
    for (int process : actor.waited_on) Append(key, static_cast<uint64_t>(process));
  }
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : key) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

// schedule is the path from the start to the state being explored, and visited spans all paths.
struct Explorer {
  size_t max_states;
  std::unordered_set<uint64_t> visited;
  std::vector<std::string> schedule;
  Exploration result;

  // Callers put the failing step on the schedule first, so that it is the last line of the report.
  void Fail(const std::string& what) {
    result.fault = what + "\nschedule:\n";
    for (const std::string& step : schedule) result.fault += "  " + step + "\n";
  }

  void Explore(const Model& model) {
    if (!result.fault.empty()) return;
    // Whatever can follow this state has been explored or is being explored further up the
    // recursion. This also ends loops in which launches return to an earlier state.
    if (!visited.insert(StateHash(model)).second) return;
    if (visited.size() > max_states) {
      result.fault = "more than " + std::to_string(max_states) + " states: the scenario is too large";
      return;
    }
    bool moved = false;
    for (const Action& action : CandidateActions(model)) {
      Model next = model;
      if (!Apply(next, action)) {
        // A wait that does not end yet may already be one that runs too long.
        if (!next.violation.empty()) {
          schedule.push_back(Describe(model, action));
          Fail(next.violation);
          return;
        }
        continue;
      }
      // Set even if the resulting state was seen before: as long as something could move, time
      // must not pass here.
      moved = true;
      NoteLockWaits(next, model);
      // Must come before the recursion, so that the hang is part of the state that is hashed and
      // no step slips in ahead of it.
      ApplyScheduledHangs(next);
      CheckStep(next, model, action);
      schedule.push_back(Describe(model, action));
      if (!next.violation.empty()) {
        Fail(next.violation);
        return;
      }
      Explore(next);
      // Takes the step off again before the next action is tried. The paths that fail return
      // without this, as the report has been written by then.
      schedule.pop_back();
      if (!result.fault.empty()) return;
    }
    // Time passes only once nothing that runs can move: a process that runs answers and
    // takes its steps long before any deadline; one that does not is hung by the scenario.
    if (!moved && NextTimer(model) != kForever) {
      Model next = model;
      const Action advance{Action::kAdvanceClock, 0};
      Apply(next, advance);
      NoteLockWaits(next, model);
      ApplyScheduledHangs(next);
      CheckStep(next, model, advance);
      schedule.push_back("time passes (to " + std::to_string(next.clock) + ")");
      if (!next.violation.empty()) {
        Fail(next.violation);
        return;
      }
      Explore(next);
      schedule.pop_back();
      return;
    }
    if (!moved) {
      ++result.ends;
      // CheckEnd records what it finds in the model, and the one passed in is const.
      Model end = model;
      CheckEnd(end);
      if (!end.violation.empty()) Fail(end.violation);
    }
  }
};

}  // namespace

Exploration ExploreEveryInterleaving(const Scenario& scenario, size_t max_states) {
  Model model;
  model.scenario = &scenario;
  for (int& holder : model.lock_holder) holder = kNobody;
  // Each generation named by the scenario must be below kLaunchLockGenerations, since it is used
  // as an index without a check.
  for (int generation : scenario.squatted_generations) model.lock_holder[generation] = kSquatter;
  for (size_t r = 0; r < scenario.running.size(); ++r) {
    const ScenarioWindow& planned = scenario.running[r];
    Process process;
    process.id = planned.process_id;
    process.hung_until = planned.hung_until;
    model.processes.push_back(process);
    Window window;
    window.handle = reinterpret_cast<HWND>(model.next_handle++);
    window.process = static_cast<int>(model.processes.size() - 1);
    window.running = static_cast<int>(r);
    // Running windows are settled from the start, with rising stamps. One that does not take links
    // stays merely settled, so a link delivered to it would count as lost.
    window.claim = ClaimValue(planned.takes_links ? ClaimState::kTakingLinks : ClaimState::kSettled,
                              model.claim_clock++);
    model.windows.push_back(window);
    model.z_order.insert(model.z_order.begin(), window.handle);
  }
  // Processes of launches follow those of the running windows: with one running window, launch 0
  // has process 1. Launch i is always actor i, which the checks rely on to find its plan.
  for (const ScenarioLaunch& planned : scenario.launches) {
    Process process;
    process.id = planned.process_id;
    process.dies_at = planned.dies_at;
    model.processes.push_back(process);
    Actor actor;
    actor.process = static_cast<int>(model.processes.size() - 1);
    model.actors.push_back(actor);
  }
  StartLaunches(model);
  // A launch that begins at time 0 may already stand at the step where it is to hang, so this has
  // to happen before the first action.
  ApplyScheduledHangs(model);

  Explorer explorer{max_states, {}, {}, {}};
  explorer.Explore(model);
  explorer.result.states = explorer.visited.size();
  return explorer.result;
}

// Each text completes a sentence that Describe starts with the launch's name, as in "L0 settles".
const char* LaunchStepName(LaunchStep step) {
  switch (step) {
    case LaunchStep::kTakeLaunchLock: return "takes the launch lock";
    case LaunchStep::kFindRunningWindow: return "looks for the running main window";
    case LaunchStep::kAwaitPeer: return "waits for the window it goes to";
    case LaunchStep::kBringPeerForward: return "brings that window forward";
    case LaunchStep::kStartDispatch: return "starts the dispatch of its link";
    case LaunchStep::kAwaitDispatch: return "waits for the dispatch";
    case LaunchStep::kConfirmHandOver: return "confirms the hand-over";
    case LaunchStep::kOpenOwnWindow: return "opens its own window";
    case LaunchStep::kAnnounceClaim: return "announces its claim";
    case LaunchStep::kTakeClaimTime: return "takes its claim's time";
    case LaunchStep::kWriteClaim: return "writes its claim";
    case LaunchStep::kWaitPastClaimTime: return "waits past its claim's time";
    case LaunchStep::kLookForEarlierClaims: return "looks for earlier claims";
    case LaunchStep::kReadClaim: return "reads a claim";
    case LaunchStep::kStartUi: return "starts its UI";
    case LaunchStep::kLookForSettledWindow: return "looks for a window that settled meanwhile";
    case LaunchStep::kSettle: return "settles";
    case LaunchStep::kReleaseLaunchLock: return "lets the launch lock go";
    case LaunchStep::kRenderFirstFrame: return "renders its first frame";
    case LaunchStep::kTakeLinks: return "takes links";
    case LaunchStep::kHandedOver: return "destroys its window unseen";
    case LaunchStep::kRunning: return "runs";
  }
  return "?";
}
