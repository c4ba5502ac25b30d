// Single-instance activation and the launch lock as a user's install meets them: launches of
// the shipped executable from a private bundle copy, each case with its own application name.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launch_lock.h"
#include "tests/single_instance/instance_fixture_client.h"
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

// Follows the application name directly in the title, so the space and dash belong to the suffix.
constexpr wchar_t kConnectionManagerSuffix[] = L" - Connection Manager";
constexpr wchar_t kInstallSuffix[] = L" - Install";
// A window opening under Wine with every other case running beside it.
constexpr milliseconds kWindowTimeout{20000};
// The launcher's own limit on waiting for a held launch lock, so the timing checks below move with
// it.
const milliseconds kBound{kLaunchLockHungMilliseconds};

// A started launch and the UI report that it alone writes: the stand-in's report lines are
// not written atomically, so two processes never share a report file.
struct Launched {
  std::unique_ptr<ChildProcess> process;
  // A placeholder that lets a test or fixture declare a Launched first and assign it from
  // Install::Launch later.
  UiReport report{std::wstring()};
};

// The links that the launch's UI received.
std::vector<std::string> LinksReceived(const Launched& launch) {
  std::vector<std::string> links;
  for (const std::string& line : launch.report.EngineLines(1)) {
    // rfind with position 0 is a prefix test. The five characters of "link " are cut off, so "link
    // a b" yields "a b".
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
    // The counter gives each launch of this install its own file: ui-report-0.txt, then
    // ui-report-1.txt, and so on.
    UiReport report(bundle.PathOf(L"ui-report-" + std::to_wstring(launches_++) + L".txt"));
    ProcessOptions options;
    options.program = bundle.Executable();
    options.arguments = arguments;
    options.set_environment = {{kCoreAppNameVariable, name}, report.Environment()};
    // Appended last because a later entry has to win over an earlier one for the same variable: a
    // test passes kCoreAppNameVariable again to launch under another name.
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
          // The search is narrowed to this process, because other processes may own a window of
          // the same class and title: the running main window, an impostor or a competing launch.
          std::vector<HWND> found =
              FindTopLevelWindows(WindowClassName(), title.c_str(), process.ProcessId());
          window = found.empty() ? nullptr : found.front();
          // The end of the process also stops the wait, so a launch that hands over or fails does
          // not use up the whole timeout. The window is looked up before the process is checked,
          // and null covers both ways of finding none.
          return window != nullptr || !process.IsRunning();
        },
        timeout);
    return window;
  }

  // Every main window of this application, of any process.
  size_t MainWindowCount() const {
    // No process id is passed, so a second main window is counted whichever launch opened it.
    return FindTopLevelWindows(WindowClassName(), name.c_str()).size();
  }

  TempBundle bundle;
  // Both the window title and the launch lock depend on this name, so cases running side by side
  // do not meet each other's windows or locks.
  std::wstring name;

 private:
  int launches_ = 0;
};

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Closes the window as a user would and expects the launch to end normally.
void Close(HWND window, ChildProcess& process) {
  // Posted rather than sent, so this thread does not block on the window's; the wait for the
  // process follows separately.
  PostMessageW(window, WM_CLOSE, 0, 0);
  ProcessResult result = process.Wait();
  EXPECT_FALSE(result.timed_out);
  // A launch that ran its own window ends with 0. One that gave way to a running main window ends
  // with 1, so this also tells the two apart.
  EXPECT_EQ(result.exit_code, 0u);
}

class RunningMainWindowEndToEndTest : public testing::Test {
 protected:
  // A fatal failure here skips the test body but not TearDown. Waiting for the first frame as well
  // as the window means that the UI is already running when a test starts its second launch.
  void SetUp() override {
    ASSERT_TRUE(install.bundle.Ok());
    running = install.Launch({});
    running_window = install.WaitForWindow(*running.process, install.name);
    ASSERT_NE(running_window, nullptr);
    ASSERT_TRUE(running.report.WaitFor("engine 1 first-frame"));
  }

  void TearDown() override {
    // The process pointer is still null if SetUp stopped at the bundle check, and the process may
    // have ended by itself, in which case there is nothing to close.
    if (running.process && running.process->IsRunning()) Close(running_window, *running.process);
  }

  // Declared before running, so that the launched process's object is destroyed before the bundle
  // it was started from.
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
  // A window can exist before it is shown, so its state is changed only after it has become
  // visible.
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(running_window) != FALSE; }, kWindowTimeout));
  const Shown before = GetParam().before;
  // kMinimisedFromMaximised enters both branches, and their order matters: Windows remembers that
  // the window was maximised when it is minimised, so restoring it must make it maximised again.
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
  // Exit code 1 says that this launch gave way and ran no window of its own.
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(result.standard_output, "");
  // Brought forward without waiting for the window's thread: it gets there soon after.
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(running_window); }, kWindowTimeout));
  // The wait above succeeds at once for a window that was never minimised. The pause gives a
  // request that is still on its way time to act before the final state is checked.
  Sleep(300);
  EXPECT_TRUE(IsWindowVisible(running_window));
  EXPECT_FALSE(IsIconic(running_window));
  // IsZoomed returns any nonzero value for true, so it is turned into a bool before the
  // comparison.
  EXPECT_EQ(IsZoomed(running_window) != FALSE, GetParam().maximised_after);
  // The rectangle is compared for the normal state alone, since restoring a minimised window moves
  // it by design.
  if (before == Shown::kNormal) {
    RECT outer_after{};
    GetWindowRect(running_window, &outer_after);
    EXPECT_TRUE(EqualRect(&outer_before, &outer_after)) << "a normal window stays where it is";
  }
  EXPECT_EQ(install.MainWindowCount(), 1u);
  // The report numbers engines from 1, so 0 means that none was started.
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
  // Comparing the whole report, not just looking for the line, also shows that the second launch
  // started no engine that wrote to it.
  EXPECT_EQ(second.report.Lines(), std::vector<std::string>{"link-dispatch delivered"});
  // Both arguments arrive as one link text joined by a space, and WaitFor is needed because the
  // running process handles and reports it in its own time.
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

  // Null and L"" differ here: null means a handover, while L"" means an own window titled with the
  // bare application name, which is a second main window.
  if (test_case.own_window_suffix == nullptr) {
    EXPECT_EQ(second.process->Wait().exit_code, 1u);
    EXPECT_EQ(install.MainWindowCount(), 1u);
    // The link plugin hands over the process's own command line, as it was given.
    std::string forwarded;
    // Rebuilds the command line with single spaces and none before the first argument:
    // {"--install", "x"} becomes "--install x".
    for (const std::wstring& argument : test_case.arguments) {
      forwarded += (forwarded.empty() ? "" : " ") + WideToUtf8Text(argument);
    }
    EXPECT_TRUE(running.report.WaitFor("engine 1 link " + forwarded));
    return;
  }
  // With the suffix L"" this title equals the running window's; the process id in the search keeps
  // the two apart.
  HWND own = install.WaitForWindow(*second.process, install.name + test_case.own_window_suffix);
  ASSERT_NE(own, nullptr) << "no window of its own beside the main window";
  EXPECT_TRUE(second.process->IsRunning());
  Close(own, *second.process);
  // Closing the second window must not take the first process down with it.
  EXPECT_TRUE(running.process->IsRunning());
}

// Exemption and window kind follow different rules. An exact "--cm" exempts a launch even as a
// later argument, but the first argument picks the window, so {"peer", "--cm"} opens a main
// window. "--cm-peer" is not exact and is handed over. With installation disabled, "--install" no
// longer exempts, yet it still appears in the forwarded text.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchBesideMainWindowTest,
    testing::Values(
        BesideCase{"ConnectionManager", {L"--cm"}, false, kConnectionManagerSuffix},
        BesideCase{"CmAsLaterArgumentOpensAnotherMainWindow", {L"peer", L"--cm"}, false, L""},
        BesideCase{"Installer", {L"--install"}, false, kInstallSuffix},
        BesideCase{"CmWithMoreCharactersIsHandedOver", {L"--cm-peer"}, false, nullptr},
        BesideCase{"InstallWithOthersLeftIsHandedOver", {L"--install", L"x"}, true, nullptr}),
    [](const testing::TestParamInfo<BesideCase>& info) { return info.param.name; });

// With installation disabled, "--install" counts for nothing and no other argument is left, so the
// launch behaves like one without arguments. Compare InstallWithOthersLeftIsHandedOver, where the
// extra "x" causes a handover.
TEST_F(RunningMainWindowEndToEndTest, RemovedInstallBringsTheWindowForward) {
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(running_window) != FALSE; }, kWindowTimeout));
  // Minimised first, so that being brought forward has an effect that can be observed.
  ShowWindow(running_window, SW_MINIMIZE);
  Launched second = install.Launch({L"--install"}, {{kCoreDisableInstallationVariable, L"1"}});
  EXPECT_EQ(second.process->Wait().exit_code, 1u);
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(running_window); }, kWindowTimeout));
  // A handover would have left "link-dispatch delivered" here, and an own UI its engine lines.
  EXPECT_TRUE(second.report.Lines().empty()) << "brought forward, not handed over";
}

TEST_F(RunningMainWindowEndToEndTest, SearchUsesTheNameTheCoreReports) {
  const std::wstring other_name = install.name + L".other";
  // The same executable under a second name: the added variable overrides the install's own, so
  // two main windows run side by side.
  Launched other = install.Launch({}, {{kCoreAppNameVariable, other_name}});
  HWND other_window = install.WaitForWindow(*other.process, other_name);
  ASSERT_NE(other_window, nullptr) << "a launch of another name opens its own main window";

  Launched to_other = install.Launch({L"link"}, {{kCoreAppNameVariable, other_name}});
  EXPECT_EQ(to_other.process->Wait().exit_code, 1u);
  // The first "link" is the report's keyword and the second is the argument that was passed.
  EXPECT_TRUE(other.report.WaitFor("engine 1 link link"));
  // Checked after the other window has reported the link, when the handover is already over.
  EXPECT_TRUE(LinksReceived(running).empty());
  Close(other_window, *other.process);
}

// Only a window of another kind is open: a main window launch goes on.
class OtherWindowKindTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(OtherWindowKindTest, IsNotTakenForTheMainWindow) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  // Copied into a wstring so that the == below compares text and not pointers.
  const std::wstring option = GetParam();
  Launched first = install.Launch({option});
  // This window has the same class as a main window and differs from it in the title's suffix,
  // which is what the next launch has to notice.
  HWND first_window = install.WaitForWindow(
      *first.process, install.name + (option == L"--cm" ? kConnectionManagerSuffix : kInstallSuffix));
  ASSERT_NE(first_window, nullptr);

  Launched main = install.Launch({});
  HWND main_window = install.WaitForWindow(*main.process, install.name);
  ASSERT_NE(main_window, nullptr);
  // Close also expects exit code 0, which confirms that this launch ran its own window to the end
  // and did not hand over.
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
  // The fixture's window carries the exact title a launch searches for, so class and title alone
  // cannot tell it from a real main window.
  ASSERT_NE(impostor.StartWindow(install.name), nullptr);

  Launched launch =
      install.Launch(with_link ? std::vector<std::wstring>{L"quillmor://connect/secret"}
                               : std::vector<std::wstring>{});
  HWND own = install.WaitForWindow(*launch.process, install.name);
  ASSERT_NE(own, nullptr);
  // Checked once the launch's own window exists; by then it has already decided against handing
  // over.
  EXPECT_TRUE(impostor.Lines().empty()) << "the impostor was shown or sent the launch";
  EXPECT_FALSE(launch.report.Has("link-dispatch delivered"));
  Close(own, *launch.process);
}

INSTANTIATE_TEST_SUITE_P(Launches, ForeignWindowEndToEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithLink" : "WithoutArguments";
                         });

// Launches of one install started together: exactly one main window, the others hand over.
class ConcurrentLaunchTest : public testing::TestWithParam<int> {};

TEST_P(ConcurrentLaunchTest, EndWithExactlyOneMainWindow) {
  const int launches = GetParam();
  // Rounds reuse one install, so the later ones start under a name and a launch lock that earlier
  // launches have already used.
  constexpr int kRounds = 3;
  Install install;
  ASSERT_TRUE(install.bundle.Ok());

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Launch 0 has no arguments; the others carry a link naming the round and the launch.
    std::vector<std::wstring> links;
    std::vector<Launched> processes;
    for (int i = 0; i < launches; ++i) {
      links.push_back(i == 0 ? L"" : L"quillmor://round" + std::to_wstring(round) + L"/" +
                                         std::to_wstring(i));
      processes.push_back(install.Launch(i == 0 ? std::vector<std::wstring>{}
                                                : std::vector<std::wstring>{links.back()}));
    }

    // Every launch but one ends with 1; the one left runs the main window.
    int remaining = launches;
    // Remembers which launches have been counted, so that repeated polls take each one off
    // remaining once.
    std::vector<bool> ended(launches, false);
    WaitUntil(
        [&] {
          for (int i = 0; i < launches; ++i) {
            if (!ended[i] && !processes[i].process->IsRunning()) {
              ended[i] = true;
              --remaining;
            }
          }
          // Stops at 0 as well as at 1: if every launch ended, the assertion below fails at once
          // and not after the full timeout.
          return remaining <= 1;
        },
        kWindowTimeout);
    ASSERT_EQ(remaining, 1) << "launches still running";
    int winner = -1;
    for (int i = 0; i < launches; ++i) {
      // Exactly one entry is unset here, because the assertion above found one launch remaining,
      // so winner is a valid index afterwards.
      if (!ended[i]) {
        winner = i;
      } else {
        ProcessResult result = processes[i].process->Wait();
        EXPECT_EQ(result.exit_code, 1u) << "launch " << i << ": " << result.standard_error;
      }
    }
    const Launched& main = processes[winner];
    HWND window = install.WaitForWindow(*main.process, install.name);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(install.MainWindowCount(), 1u);
    for (int i = 0; i < launches; ++i) {
      // The winner acts on its own link without a handover, and launch 0 had none to pass on.
      if (i == winner || links[i].empty()) continue;
      EXPECT_TRUE(main.report.WaitFor("engine 1 link " + WideToUtf8Text(links[i])))
          << "launch " << i << " was not handed over; report:\n"
          << JoinLines(main.report.Lines());
    }
    // The main window has to be gone before the next round, or all of that round's launches would
    // hand over to it.
    Close(window, *main.process);
  }
}

INSTANTIATE_TEST_SUITE_P(Launches, ConcurrentLaunchTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Together";
                         });

// How long a launch takes from its start until its window of the given title exists.
milliseconds TimeToWindow(Install& install, const std::vector<std::wstring>& arguments,
                          const std::wstring& title, Launched* launch) {
  // Taken before the process is created, so the result includes process start as well as any wait
  // for the lock.
  const Clock::time_point start = Clock::now();
  *launch = install.Launch(arguments);
  // A launch may first wait out the whole lock bound and then still need the usual time to open,
  // so the two limits are added.
  HWND window = install.WaitForWindow(*launch->process, title, kBound + kWindowTimeout);
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If no window came,
  // the test fails and the elapsed time is returned all the same.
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
  // The lower limit shows that the launch really waited for the holder. The upper one allows 10
  // seconds on top of the bound, half of what TimeToWindow would tolerate.
  EXPECT_GE(waited, kBound);
  EXPECT_LT(waited, kBound + kWindowTimeout / 2);
}

TEST(LaunchLockEndToEndTest, HolderThatDiedDoesNotDelayTheLaunch) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"die"));
  // The holder must be gone before the launch starts; otherwise the launch could meet a lock that
  // is still held. Windows passes a mutex whose owner died to the next waiter, so no delay is
  // expected.
  holder.Process()->Wait();

  Launched launch;
  // Opening in less than the bound rules out that the launch waited it out.
  EXPECT_LT(TimeToWindow(install, {}, install.name, &launch), kBound);
}

TEST(LaunchLockEndToEndTest, ExemptLaunchesOpenAtOnceWhileTheLockIsHeld) {
  Install install;
  ASSERT_TRUE(install.bundle.Ok());
  RecordingFixture holder;
  // The lock is held throughout, so an exempt launch that tried to take it would need at least
  // kBound and miss the limits below.
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"forever"));

  Launched connection_manager;
  Launched installer;
  EXPECT_LT(TimeToWindow(install, {L"--cm"}, install.name + kConnectionManagerSuffix,
                         &connection_manager),
            kBound);
  // Started while the connection manager is still open, so neither the held lock nor that window
  // may delay it.
  EXPECT_LT(TimeToWindow(install, {L"--install"}, install.name + kInstallSuffix, &installer),
            kBound);
}

}  // namespace
