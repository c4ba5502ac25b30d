// A model of the machine that launches of one application meet: windows with their claims,
// processes that answer, hang or die, the launch lock's generations and the clock. Every
// launch's steps (launcher/launch_coordination.h) run against it through a LaunchSystem of its
// own that never blocks, and ExploreEveryInterleaving takes the steps of every launch, the
// window launch's own steps and the machine's events in every order there is, checking after
// each what a user relies on, and at each end what the user got.
#ifndef TESTS_LAUNCHER_LAUNCH_MODEL_H_
#define TESTS_LAUNCHER_LAUNCH_MODEL_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "launcher/launch_coordination.h"

inline constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();

// A launch of the scenario: when it starts, with a link or not, and how its process fails.
struct ScenarioLaunch {
  std::string link;        // empty: a plain launch
  uint64_t start = 0;      // on the model's clock, in milliseconds
  DWORD process_id = 0;    // orders claims staked at one tick
  // Its process stops answering and taking steps once the launch reaches this step (before
  // taking it) until the clock reaches hang_until; kRunning for never.
  LaunchStep hang_at = LaunchStep::kRunning;
  uint64_t hang_until = 0;
  // The process ends at this time, where it is (kForever: never).
  uint64_t dies_at = kForever;
};

// A main window that runs when the scenario begins: settled and taking links.
struct ScenarioWindow {
  DWORD process_id = 0;
  uint64_t hung_until = 0;            // answers nothing until then
  uint64_t hangs_in_dispatch_for = 0; // once handed a link, answers nothing for this long
  bool may_start_closing = false;     // its user closes it at some moment
  bool takes_links = true;            // its UI has rendered its first frame (never, if not)
};

struct Scenario {
  std::vector<ScenarioWindow> running;
  std::vector<ScenarioLaunch> launches;
  // Another process holds these generations of the launch lock for ever.
  std::vector<int> squatted_generations;
  // A window stays hung past every bound, or its UI never renders: a second main window, and
  // a link that comes twice (the hung window took it and recovers much later), are what the
  // user may get then.
  bool hung_past_the_bounds = false;
};

// What the exploration found.
struct Exploration {
  size_t states = 0;
  size_t ends = 0;
  // Empty when every end was sound; otherwise what went wrong, and the schedule that shows it,
  // one step a line.
  std::string fault;
};

// Explores every interleaving of scenario's launches and events, up to max_states distinct
// states (more is a fault of the scenario's size).
Exploration ExploreEveryInterleaving(const Scenario& scenario, size_t max_states = 3000000);

// The name of a step, for schedules.
const char* LaunchStepName(LaunchStep step);

#endif  // TESTS_LAUNCHER_LAUNCH_MODEL_H_
