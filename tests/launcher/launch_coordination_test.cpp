// Every interleaving of launches that meet: the steps of each launch, what the window launch
// does at its steps, the clock, and what other windows and processes do, taken in every order
// against a model of the machine (launch_model.h). After every step the launch lock is let go
// before any wait on a window, a launch takes the lock again before it searches on, none gives
// way to a later claim, no wait runs past its launch's deadline and no link reaches a UI that
// does not take links yet; at every end each launch has ended or runs its window, there is one
// main window, every link arrived once, and every plain launch brought that window forward. A
// fault is reported with the schedule that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "launcher/launch_coordination.h"
#include "tests/launcher/launch_model.h"

namespace {

constexpr uint64_t kDeadline = kLaunchDeadlineMilliseconds;

ScenarioLaunch Link(const std::string& link, uint64_t start, DWORD process_id) {
  ScenarioLaunch launch;
  launch.link = link;
  launch.start = start;
  launch.process_id = process_id;
  return launch;
}

ScenarioLaunch Plain(uint64_t start, DWORD process_id) { return Link("", start, process_id); }

ScenarioLaunch HungAt(ScenarioLaunch launch, LaunchStep step, uint64_t until) {
  launch.hang_at = step;
  launch.hang_until = until;
  return launch;
}

ScenarioWindow Running(DWORD process_id) {
  ScenarioWindow window;
  window.process_id = process_id;
  return window;
}

struct InterleavingCase {
  const char* name;
  Scenario scenario;
};

void PrintTo(const InterleavingCase& test_case, std::ostream* out) { *out << test_case.name; }

Scenario Launches(std::vector<ScenarioLaunch> launches) {
  Scenario scenario;
  scenario.launches = std::move(launches);
  return scenario;
}

Scenario WithRunning(ScenarioWindow window, std::vector<ScenarioLaunch> launches) {
  Scenario scenario = Launches(std::move(launches));
  scenario.running.push_back(window);
  return scenario;
}

const InterleavingCase kInterleavingCases[] = {
    {"TwoLinksAtOnce", Launches({Link("a", 0, 10), Link("b", 0, 20)})},
    {"APlainLaunchAndALinkAtOnce", Launches({Plain(0, 10), Link("b", 0, 20)})},
    {"ThreeLinksAtOnce", Launches({Link("a", 0, 10), Link("b", 0, 20), Link("c", 0, 30)})},
    {"TwoLaunchesWhileTheMainWindowRuns", WithRunning(Running(5), {Link("a", 0, 10), Plain(0, 20)})},
    {"LaunchesToAMainWindowHungWithinTheDeadline",
     [] {
       ScenarioWindow hung = Running(5);
       hung.hung_until = kDeadline * 2 / 3;
       return WithRunning(hung, {Link("a", 0, 10), Plain(0, 20)});
     }()},
    {"LinkToAMainWindowHungPastTheDeadline",
     [] {
       ScenarioWindow hung = Running(5);
       hung.hung_until = kForever;
       Scenario scenario = WithRunning(hung, {Link("a", 0, 10), Link("b", 0, 20)});
       scenario.hung_past_the_bounds = true;
       return scenario;
     }()},
    {"LinkToAMainWindowThatAnswersLateThenHangsInTheDispatch",
     [] {
       ScenarioWindow late = Running(5);
       late.hung_until = kDeadline * 2 / 3;
       late.hangs_in_dispatch_for = kDeadline * 2;
       Scenario scenario = WithRunning(late, {Link("a", 0, 10)});
       scenario.hung_past_the_bounds = true;
       return scenario;
     }()},
    // The main window's UI never renders its first frame: a link is never handed to it.
    {"LaunchesToAMainWindowWhoseUiNeverRenders",
     [] {
       ScenarioWindow silent = Running(5);
       silent.takes_links = false;
       Scenario scenario = WithRunning(silent, {Link("a", 0, 10), Plain(0, 20)});
       scenario.hung_past_the_bounds = true;
       return scenario;
     }()},
    {"LaunchesWhileTheUserClosesTheMainWindow",
     [] {
       ScenarioWindow closing = Running(5);
       closing.may_start_closing = true;
       return WithRunning(closing, {Link("a", 0, 10), Plain(0, 20)});
     }()},
    // A start (a plain launch), a link that passes it by at its deadline, and one that comes
    // after that deadline and does not.
    {"LinksBehindAStartStalledPastTheirDeadlineOnceItsWindowExists",
     Launches({HungAt(Plain(0, 10), LaunchStep::kStartUi, kDeadline + 10000), Link("b", 1000, 20),
               Link("c", kDeadline + 5000, 30)})},
    {"LinksBehindAStartStalledPastTheirDeadlineBeforeItsWindowExists",
     Launches({HungAt(Plain(0, 10), LaunchStep::kOpenOwnWindow, kDeadline + 10000), Link("b", 1000, 20),
               Link("c", kDeadline + 5000, 30)})},
    {"HungLockHolderPassedByThenDead",
     [] {
       ScenarioLaunch holder = HungAt(Plain(0, 10), LaunchStep::kFindRunningWindow, kForever);
       holder.dies_at = kDeadline + 10000;
       return Launches({holder, Link("b", 1000, 20), Link("c", kDeadline + 15000, 30)});
     }()},
    {"SquatterOnEveryLockGeneration",
     [] {
       Scenario scenario = Launches({Link("a", 0, 10), Link("b", 0, 20)});
       scenario.squatted_generations = {0, 1, 2};
       return scenario;
     }()},
    // No lock to take turns on: three claims race with each other.
    {"ThreeLaunchesWithEveryLockGenerationSquatted",
     [] {
       Scenario scenario = Launches({Link("a", 0, 10), Plain(0, 20), Link("c", 0, 30)});
       scenario.squatted_generations = {0, 1, 2};
       return scenario;
     }()},
    // Both wait for the squatter; the first then stakes a claim, holding the next lock, and
    // never settles: the second gives way to it and must stop waiting.
    {"EarlierClaimThatNeverSettles",
     [] {
       Scenario scenario =
           Launches({HungAt(Link("a", 0, 10), LaunchStep::kStartUi, kForever), Link("b", 1000, 20)});
       scenario.squatted_generations = {0};
       scenario.hung_past_the_bounds = true;
       return scenario;
     }()},
};

class EveryInterleavingTest : public testing::TestWithParam<InterleavingCase> {};

TEST_P(EveryInterleavingTest, EndsWithOneMainWindowAndEveryLinkOnce) {
  // Claims of one tick are ordered by process: both orders of the processes' ids.
  for (bool reversed : {false, true}) {
    Scenario scenario = GetParam().scenario;
    if (reversed) {
      std::vector<DWORD> ids;
      for (const ScenarioLaunch& launch : scenario.launches) ids.push_back(launch.process_id);
      std::reverse(ids.begin(), ids.end());
      for (size_t i = 0; i < ids.size(); ++i) scenario.launches[i].process_id = ids[i];
    }
    const Exploration exploration = ExploreEveryInterleaving(scenario);
    EXPECT_EQ(exploration.fault, "") << (reversed ? "process ids reversed" : "process ids in order");
    EXPECT_GT(exploration.ends, 0u);
    std::printf("%s%s: %zu states, %zu ends\n", GetParam().name, reversed ? " (ids reversed)" : "",
                exploration.states, exploration.ends);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EveryInterleavingTest, testing::ValuesIn(kInterleavingCases),
                         [](const testing::TestParamInfo<InterleavingCase>& info) { return info.param.name; });

}  // namespace
