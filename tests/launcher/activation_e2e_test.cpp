// Single-instance activation and the launch lock as a user's install meets them: launches of
// the shipped executable from a private bundle copy, each case with its own application name.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launch_lock.h"
#include "launcher/single_instance.h"
#include "tests/launcher/instance_fixture_client.h"
#include "tests/launcher/suspended_process.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/standin_core.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/top_level_windows.h"
#include "tests/support/wait_until.h"
#include "window/window_class.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr wchar_t kConnectionManagerSuffix[] = L" - Connection Manager";
constexpr wchar_t kInstallSuffix[] = L" - Install";
// A window opening under Wine with every other case running beside it.
constexpr milliseconds kWindowTimeout{20000};
const milliseconds kBound{kLaunchLockHungMilliseconds};
// The stand-in's switches (standins/README.md): a slow start, which reports the screen
// retriever's registration first, and a slow shutdown of the engine.
constexpr wchar_t kSlowStartVariable[] = L"STANDIN_SLOW_START_MS";
constexpr char kSlowStartLine[] = "engine 1 plugin screen_retriever_plugin ScreenRetrieverPlugin";
constexpr wchar_t kSlowShutdownVariable[] = L"STANDIN_SLOW_SHUTDOWN_MS";

// A started launch and the UI report that it alone writes: the stand-in's report lines are
// not written atomically, so two processes never share a report file.
struct Launched {
  std::unique_ptr<ChildProcess> process;
  UiReport report{std::wstring()};
};

// The links that the launch's UI received.
std::vector<std::string> LinksReceived(const Launched& launch) {
  std::vector<std::string> links;
  for (const std::string& line : launch.report.EngineLines(1)) {
    if (line.rfind("link ", 0) == 0) links.push_back(line.substr(5));
  }
  return links;
}

// One install (a bundle copy) whose core reports a name no other case uses.
class Install {
 public:
  Install() : name(UniqueName()) {}

  // Starts the install's executable with arguments; more_environment adds to the core's
  // name and the report, or overrides them.
  Launched Launch(const std::vector<std::wstring>& arguments,
                  const std::vector<std::pair<std::wstring, std::wstring>>& more_environment = {}) {
    UiReport report(bundle.PathOf(L"ui-report-" + std::to_wstring(launches++) + L".txt"));
    ProcessOptions options;
    options.program = bundle.Executable();
    options.arguments = arguments;
    options.set_environment = {{kCoreAppNameVariable, name}, report.Environment()};
    options.set_environment.insert(options.set_environment.end(), more_environment.begin(),
                                   more_environment.end());
    return {std::make_unique<ChildProcess>(options), report};
  }

  // The launch's window titled title, once it exists; null if none came within the timeout
  // or the process ended first.
  HWND WaitForWindow(const ChildProcess& process, const std::wstring& title,
                     milliseconds timeout = kWindowTimeout) const {
    HWND window = nullptr;
    WaitUntil(
        [&] {
          std::vector<HWND> found =
              FindTopLevelWindows(WindowClassName(), title.c_str(), process.ProcessId());
          window = found.empty() ? nullptr : found.front();
          return window != nullptr || !process.IsRunning();
        },
        timeout);
    return window;
  }

  // Every main window of this application, of any process.
  size_t MainWindowCount() const {
    return FindTopLevelWindows(WindowClassName(), name.c_str()).size();
  }

  TempBundle bundle;
  std::wstring name;

 private:
  int launches = 0;
};

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Closes the window as a user would and expects the launch to end normally.
void Close(HWND window, ChildProcess& process) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  ProcessResult result = process.Wait();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
}

class RunningMainWindowEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install.bundle.Ok());
    running = install.Launch({});
    running_window = install.WaitForWindow(*running.process, install.name);
    ASSERT_NE(running_window, nullptr);
    ASSERT_TRUE(running.report.WaitFor("engine 1 first-frame"));
  }

  void TearDown() override {
    if (running.process && running.process->IsRunning()) Close(running_window, *running.process);
  }

  Install install;
  Launched running;
  HWND running_window = nullptr;
};

// How the user left the running main window before the second launch.
enum class Shown { kNormal, kMaximised, kMinimised, kMinimisedFromMaximised };

struct BringForwardCase {
  const char* name;
  Shown before;
  bool maximised_after;
};

class BringForwardTest : public RunningMainWindowEndToEndTest,
                         public testing::WithParamInterface<BringForwardCase> {};

TEST_P(BringForwardTest, SecondLaunchWithoutArgumentsBringsTheWindowBackAsItWas) {
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(running_window) != FALSE; }, kWindowTimeout));
  const Shown before = GetParam().before;
  if (before == Shown::kMaximised || before == Shown::kMinimisedFromMaximised) {
    ShowWindow(running_window, SW_MAXIMIZE);
  }
  if (before == Shown::kMinimised || before == Shown::kMinimisedFromMaximised) {
    ShowWindow(running_window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(running_window));
  }
  RECT outer_before{};
  GetWindowRect(running_window, &outer_before);

  Launched second = install.Launch({});
  ProcessResult result = second.process->Wait();
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(result.standard_output, "");
  // Brought forward without waiting for the window's thread: it gets there soon after.
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(running_window); }, kWindowTimeout));
  Sleep(300);
  EXPECT_TRUE(IsWindowVisible(running_window));
  EXPECT_FALSE(IsIconic(running_window));
  EXPECT_EQ(IsZoomed(running_window) != FALSE, GetParam().maximised_after);
  if (before == Shown::kNormal) {
    RECT outer_after{};
    GetWindowRect(running_window, &outer_after);
    EXPECT_TRUE(EqualRect(&outer_before, &outer_after)) << "a normal window stays where it is";
  }
  EXPECT_EQ(install.MainWindowCount(), 1u);
  EXPECT_EQ(second.report.NewestEngine(), 0) << "the second launch started no engine";
  EXPECT_TRUE(LinksReceived(running).empty()) << "nothing was handed over";
}

INSTANTIATE_TEST_SUITE_P(
    States, BringForwardTest,
    testing::Values(BringForwardCase{"NormalStaysAsItIs", Shown::kNormal, false},
                    BringForwardCase{"MaximisedStaysMaximised", Shown::kMaximised, true},
                    BringForwardCase{"MinimisedIsRestored", Shown::kMinimised, false},
                    BringForwardCase{"MinimisedFromMaximisedIsMaximisedAgain",
                                     Shown::kMinimisedFromMaximised, true}),
    [](const testing::TestParamInfo<BringForwardCase>& info) { return info.param.name; });

TEST_F(RunningMainWindowEndToEndTest, SecondLaunchWithArgumentsForwardsItThroughTheLinkPlugin) {
  Launched second = install.Launch({L"quillmor://connect/123", L"--password=x"});
  EXPECT_EQ(second.process->Wait().exit_code, 1u);
  EXPECT_EQ(second.report.Lines(), std::vector<std::string>{"link-dispatch delivered"});
  EXPECT_TRUE(running.report.WaitFor("engine 1 link quillmor://connect/123 --password=x"));
  EXPECT_EQ(install.MainWindowCount(), 1u);
}

// A launch beside the running main window: handed over, or its own window with that title.
struct BesideCase {
  const char* name;
  std::vector<std::wstring> arguments;
  bool installation_disabled;
  // Empty: the launch is handed over. Otherwise the title after the application name.
  const wchar_t* own_window_suffix;
};

class LaunchBesideMainWindowTest : public RunningMainWindowEndToEndTest,
                                   public testing::WithParamInterface<BesideCase> {};

TEST_P(LaunchBesideMainWindowTest, OpensItsOwnWindowOnlyWhenExempt) {
  const BesideCase& test_case = GetParam();
  Launched second = install.Launch(
      test_case.arguments,
      {{kCoreDisableInstallationVariable, test_case.installation_disabled ? L"1" : L"0"}});

  if (test_case.own_window_suffix == nullptr) {
    EXPECT_EQ(second.process->Wait().exit_code, 1u);
    EXPECT_EQ(install.MainWindowCount(), 1u);
    // The link plugin hands over the process's own command line, as it was given.
    std::string forwarded;
    for (const std::wstring& argument : test_case.arguments) {
      forwarded += (forwarded.empty() ? "" : " ") + WideToUtf8Text(argument);
    }
    EXPECT_TRUE(running.report.WaitFor("engine 1 link " + forwarded));
    return;
  }
  HWND own = install.WaitForWindow(*second.process, install.name + test_case.own_window_suffix);
  ASSERT_NE(own, nullptr) << "no window of its own beside the main window";
  EXPECT_TRUE(second.process->IsRunning());
  Close(own, *second.process);
  EXPECT_TRUE(running.process->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchBesideMainWindowTest,
    testing::Values(
        BesideCase{"ConnectionManager", {L"--cm"}, false, kConnectionManagerSuffix},
        BesideCase{"CmAsLaterArgumentOpensAnotherMainWindow", {L"peer", L"--cm"}, false, L""},
        BesideCase{"Installer", {L"--install"}, false, kInstallSuffix},
        BesideCase{"CmWithMoreCharactersIsHandedOver", {L"--cm-peer"}, false, nullptr},
        BesideCase{"InstallWithOthersLeftIsHandedOver", {L"--install", L"x"}, true, nullptr}),
    [](const testing::TestParamInfo<BesideCase>& info) { return info.param.name; });

TEST_F(RunningMainWindowEndToEndTest, RemovedInstallBringsTheWindowForward) {
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(running_window) != FALSE; }, kWindowTimeout));
  ShowWindow(running_window, SW_MINIMIZE);
  Launched second = install.Launch({L"--install"}, {{kCoreDisableInstallationVariable, L"1"}});
  EXPECT_EQ(second.process->Wait().exit_code, 1u);
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(running_window); }, kWindowTimeout));
  EXPECT_TRUE(second.report.Lines().empty()) << "brought forward, not handed over";
}

TEST_F(RunningMainWindowEndToEndTest, SearchUsesTheNameTheCoreReports) {
  const std::wstring other_name = install.name + L".other";
  Launched other = install.Launch({}, {{kCoreAppNameVariable, other_name}});
  HWND other_window = install.WaitForWindow(*other.process, other_name);
  ASSERT_NE(other_window, nullptr) << "a launch of another name opens its own main window";

  Launched to_other = install.Launch({L"link"}, {{kCoreAppNameVariable, other_name}});
  EXPECT_EQ(to_other.process->Wait().exit_code, 1u);
  EXPECT_TRUE(other.report.WaitFor("engine 1 link link"));
  EXPECT_TRUE(LinksReceived(running).empty());
  Close(other_window, *other.process);
}

// Only a window of another kind is open: a main window launch goes on.
class OtherWindowKindTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(OtherWindowKindTest, IsNotTakenForTheMainWindow) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  const std::wstring option = GetParam();
  Launched first = install.Launch({option});
  HWND first_window = install.WaitForWindow(
      *first.process, install.name + (option == L"--cm" ? kConnectionManagerSuffix : kInstallSuffix));
  ASSERT_NE(first_window, nullptr);

  Launched main = install.Launch({});
  HWND main_window = install.WaitForWindow(*main.process, install.name);
  ASSERT_NE(main_window, nullptr);
  Close(main_window, *main.process);
  Close(first_window, *first.process);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OtherWindowKindTest, testing::Values(L"--cm", L"--install"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                           return std::wstring(info.param) == L"--cm" ? "ConnectionManager"
                                                                       : "Installer";
                         });

// A window with the main window's class and title that another program made.
class ForeignWindowEndToEndTest : public testing::TestWithParam<bool> {};

TEST_P(ForeignWindowEndToEndTest, IsHandedNothingAndTheLaunchOpensItsOwn) {
  const bool with_link = GetParam();
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  RecordingFixture impostor;
  ASSERT_NE(impostor.StartWindow(install.name), nullptr);

  Launched launch =
      install.Launch(with_link ? std::vector<std::wstring>{L"quillmor://connect/secret"}
                               : std::vector<std::wstring>{});
  HWND own = install.WaitForWindow(*launch.process, install.name);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(impostor.Lines().empty()) << "the impostor was shown or sent the launch";
  EXPECT_FALSE(launch.report.Has("link-dispatch delivered"));
  Close(own, *launch.process);
}

INSTANTIATE_TEST_SUITE_P(Launches, ForeignWindowEndToEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithLink" : "WithoutArguments";
                         });

// The launches with links, started together: quillmor://<tag>/<i> for launch i; launch 0
// has no arguments when first_without_arguments.
struct Burst {
  std::vector<std::wstring> links;  // empty for a launch without arguments
  std::vector<Launched> launches;
};

Burst StartBurst(Install& install, int count, const std::wstring& tag, bool first_without_arguments,
                 const std::vector<std::pair<std::wstring, std::wstring>>& environment = {}) {
  Burst burst;
  for (int i = 0; i < count; ++i) {
    const bool bare = i == 0 && first_without_arguments;
    burst.links.push_back(bare ? L"" : L"quillmor://" + tag + L"/" + std::to_wstring(i));
    burst.launches.push_back(install.Launch(
        bare ? std::vector<std::wstring>{} : std::vector<std::wstring>{burst.links.back()},
        environment));
  }
  return burst;
}

// Waits until every launch of the burst but one has ended, each with exit code 1, and expects
// the one left to run the application's only main window (besides those of `others`) with
// every link of the burst in its UI. Returns that window, or null.
HWND ExpectOneMainWindowWithEveryLink(Install& install, Burst& burst, milliseconds timeout,
                                      size_t others = 0) {
  const size_t count = burst.launches.size();
  std::vector<bool> ended(count, false);
  size_t remaining = count;
  WaitUntil(
      [&] {
        for (size_t i = 0; i < count; ++i) {
          if (!ended[i] && !burst.launches[i].process->IsRunning()) {
            ended[i] = true;
            --remaining;
          }
        }
        return remaining <= 1;
      },
      timeout);
  EXPECT_EQ(remaining, 1u) << "launches still running, or none left";
  if (remaining != 1) return nullptr;
  size_t winner = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!ended[i]) {
      winner = i;
    } else {
      ProcessResult result = burst.launches[i].process->Wait();
      EXPECT_EQ(result.exit_code, 1u) << "launch " << i << ": " << result.standard_error;
    }
  }
  const Launched& main = burst.launches[winner];
  HWND window = install.WaitForWindow(*main.process, install.name);
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(install.MainWindowCount(), 1u + others);
  for (size_t i = 0; i < count; ++i) {
    if (burst.links[i].empty()) continue;
    const std::string link = WideToUtf8Text(burst.links[i]);
    if (i == winner) {
      const std::vector<std::string> arguments = main.report.EntrypointArguments(1);
      EXPECT_EQ(arguments, std::vector<std::string>{link}) << "the window's own link";
    } else {
      EXPECT_TRUE(main.report.WaitFor("engine 1 link " + link))
          << "launch " << i << " was not handed over; report:\n"
          << JoinLines(main.report.Lines());
    }
  }
  return window;
}

// Launches of one install started together, while the start that opens the window takes the
// time of the stand-in's slow start: exactly one main window, and every link reaches it.
struct BurstCase {
  const char* name;
  int launches;
  int rounds;
  milliseconds slow_start;
};

class ConcurrentLaunchTest : public testing::TestWithParam<BurstCase> {};

TEST_P(ConcurrentLaunchTest, EndWithExactlyOneMainWindow) {
  const BurstCase& test_case = GetParam();
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  const std::vector<std::pair<std::wstring, std::wstring>> environment = {
      {kSlowStartVariable, std::to_wstring(test_case.slow_start.count())}};

  for (int round = 0; round < test_case.rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Burst burst = StartBurst(install, test_case.launches, L"round" + std::to_wstring(round), true,
                             environment);
    HWND window =
        ExpectOneMainWindowWithEveryLink(install, burst, kWindowTimeout + test_case.slow_start);
    ASSERT_NE(window, nullptr);
    for (Launched& launch : burst.launches) {
      if (launch.process->IsRunning()) Close(window, *launch.process);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launches, ConcurrentLaunchTest,
    testing::Values(BurstCase{"2Together", 2, 3, milliseconds(0)},
                    BurstCase{"3Together", 3, 3, milliseconds(0)},
                    // Longer than launches used to wait for each other, and far longer.
                    BurstCase{"8TogetherWithA6sStart", 8, 1, milliseconds(6000)},
                    BurstCase{"8TogetherWithA20sStart", 8, 1, milliseconds(20000)}),
    [](const testing::TestParamInfo<BurstCase>& info) { return info.param.name; });

// How long a launch takes from its start until its window of the given title exists.
milliseconds TimeToWindow(Install& install, const std::vector<std::wstring>& arguments,
                          const std::wstring& title, Launched* launch) {
  const Clock::time_point start = Clock::now();
  *launch = install.Launch(arguments);
  HWND window = install.WaitForWindow(*launch->process, title, kBound + kWindowTimeout);
  EXPECT_NE(window, nullptr);
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST(LaunchLockEndToEndTest, HolderThatNeverLetsGoDelaysTheLaunchByTheBoundOnly) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"forever"));

  Launched launch;
  const milliseconds waited = TimeToWindow(install, {}, install.name, &launch);
  EXPECT_GE(waited, kBound);
  EXPECT_LT(waited, kBound + kWindowTimeout / 2);
}

TEST(LaunchLockEndToEndTest, HolderThatDiedDoesNotDelayTheLaunch) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"die"));
  holder.Process()->Wait();

  Launched launch;
  EXPECT_LT(TimeToWindow(install, {}, install.name, &launch), kBound);
}

TEST(LaunchLockEndToEndTest, ExemptLaunchesOpenAtOnceWhileTheLockIsHeld) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"forever"));

  Launched connection_manager;
  Launched installer;
  EXPECT_LT(TimeToWindow(install, {L"--cm"}, install.name + kConnectionManagerSuffix,
                         &connection_manager),
            kBound);
  EXPECT_LT(TimeToWindow(install, {L"--install"}, install.name + kInstallSuffix, &installer),
            kBound);
}

TEST(LaunchLockEndToEndTest, LaunchesBehindAHungStartEndWithOneMainWindowAndEveryLink) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  // A start that would hold the lock for minutes, hung in the middle: its window exists,
  // hidden, but it never gets to open it.
  Launched hung_start = install.Launch({}, {{kSlowStartVariable, L"300000"}});
  ASSERT_TRUE(hung_start.report.WaitFor(kSlowStartLine, kWindowTimeout));
  SuspendedProcess hung(hung_start.process->ProcessId());
  ASSERT_TRUE(hung.Ok());

  const Clock::time_point start = Clock::now();
  Burst burst = StartBurst(install, 3, L"behind", false);
  // Each launch waits the lock's bound once, probes the hung window once and hands over.
  const milliseconds bound = kBound + milliseconds(kPeerAnswerMilliseconds) + kWindowTimeout;
  HWND window = ExpectOneMainWindowWithEveryLink(install, burst, bound, 1);
  EXPECT_LT(Clock::now() - start, bound);
  ASSERT_NE(window, nullptr);
  for (Launched& launch : burst.launches) {
    if (launch.process->IsRunning()) Close(window, *launch.process);
  }
}

// What happens to the running main window while a second launch meets it.
enum class Fate {
  kHung,                  // its threads are suspended, and stay so
  kKilledDuringHandOver,  // suspended, then killed while the launch waits for it
  kClosing,               // its close has begun: the engine takes its time to go
};

struct FateCase {
  const char* name;
  Fate fate;
  std::vector<std::wstring> arguments;
  bool opens_own_window;  // otherwise it ends with 1 at once
};

class RunningWindowFateTest : public testing::TestWithParam<FateCase> {};

TEST_P(RunningWindowFateTest, SecondLaunchEndsInBoundedTimeAndLosesNoLink) {
  const FateCase& test_case = GetParam();
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  Launched running = install.Launch({}, {{kSlowShutdownVariable, L"4000"}});
  HWND running_window = install.WaitForWindow(*running.process, install.name);
  ASSERT_NE(running_window, nullptr);
  ASSERT_TRUE(running.report.WaitFor("engine 1 first-frame"));

  std::unique_ptr<SuspendedProcess> hung;
  if (test_case.fate == Fate::kClosing) {
    PostMessageW(running_window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(running.report.WaitFor("engine 1 shutdown"));
  } else {
    hung = std::make_unique<SuspendedProcess>(running.process->ProcessId());
    ASSERT_TRUE(hung->Ok());
  }

  const Clock::time_point start = Clock::now();
  Launched second = install.Launch(test_case.arguments);
  if (test_case.fate == Fate::kKilledDuringHandOver) {
    // Long enough for the launch to find the window and wait for it, within its bound.
    Sleep(kPeerAnswerMilliseconds / 3);
    running.process->Kill();
  }

  if (!test_case.opens_own_window) {
    EXPECT_EQ(second.process->Wait().exit_code, 1u);
    EXPECT_LT(Clock::now() - start, milliseconds(kPeerAnswerMilliseconds));
  } else {
    HWND own = install.WaitForWindow(*second.process, install.name);
    ASSERT_NE(own, nullptr) << "the launch opened no window of its own";
    EXPECT_NE(own, running_window);
    EXPECT_LT(Clock::now() - start, milliseconds(kPeerAnswerMilliseconds) + kWindowTimeout);
    // Its arguments reach its own UI as a launch's do.
    std::vector<std::string> expected;
    for (const std::wstring& argument : test_case.arguments) {
      expected.push_back(WideToUtf8Text(argument));
    }
    EXPECT_TRUE(second.report.WaitFor("engine 1 first-frame"));
    EXPECT_EQ(second.report.EntrypointArguments(1), expected);
    Close(own, *second.process);
  }
  if (hung) hung->Resume();
  EXPECT_TRUE(LinksReceived(running).empty()) << "the link went to the window that could not take it";
}

INSTANTIATE_TEST_SUITE_P(
    Fates, RunningWindowFateTest,
    testing::Values(
        FateCase{"HungIsBroughtForwardWithoutWaiting", Fate::kHung, {}, false},
        FateCase{"HungLeavesTheLinkToTheLaunch", Fate::kHung, {L"quillmor://connect/hung"}, true},
        FateCase{"KilledDuringTheHandOverLeavesTheLinkToTheLaunch", Fate::kKilledDuringHandOver,
                 {L"quillmor://connect/killed"}, true},
        FateCase{"ClosingLeavesTheLinkToTheLaunch", Fate::kClosing,
                 {L"quillmor://connect/closing"}, true},
        FateCase{"ClosingIsNotBroughtForward", Fate::kClosing, {}, true}),
    [](const testing::TestParamInfo<FateCase>& info) { return info.param.name; });

}  // namespace
