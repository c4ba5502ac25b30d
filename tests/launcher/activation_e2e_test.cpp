// Single-instance activation and the launch lock as a user's install meets them: launches of
// the shipped executable from a private bundle copy, each case with its own application name,
// and the faults of hostile users and machines made to happen at a chosen moment by the
// stand-ins' switches (standins/README.md) and the helper process (instance_fixture.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/launch_coordination.h"
#include "launcher/launch_lock.h"
#include "launcher/single_instance.h"
#include "tests/e2e/installed_app.h"
#include "tests/launcher/instance_fixture_client.h"
#include "tests/launcher/suspended_process.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/standin_core.h"
#include "tests/support/text_files.h"
#include "tests/support/top_level_windows.h"
#include "tests/support/wait_until.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

constexpr wchar_t kConnectionManagerSuffix[] = L" - Connection Manager";
constexpr wchar_t kInstallSuffix[] = L" - Install";
// A window opening under Wine with every other case running beside it.
constexpr milliseconds kWindowTimeout{20000};
// The product's bounds, which some cases check as the behaviour they are: a launch's one
// deadline, and the last hand-over it may make past it.
const milliseconds kDeadline{kLaunchDeadlineMilliseconds};
const milliseconds kLastHandOver{kLastHandOverMilliseconds};
// What a launch may take beyond what it waits for, on a machine that runs every other case
// beside it: opening its window, or handing over to one that answers.
constexpr milliseconds kMargin{8000};
// The stand-ins' switches (standins/README.md): a slow start after the window exists, which
// reports the screen retriever's registration first; one before it exists, which reports
// "slow-window"; a slow shutdown of the engine; a running window that hangs at the first
// launch it takes, inside the dispatch or once it answered.
constexpr wchar_t kSlowStartVariable[] = L"STANDIN_SLOW_START_MS";
constexpr char kSlowStartLine[] = "engine 1 plugin screen_retriever_plugin ScreenRetrieverPlugin";
constexpr wchar_t kSlowWindowVariable[] = L"STANDIN_SLOW_WINDOW_MS";
constexpr wchar_t kSlowShutdownVariable[] = L"STANDIN_SLOW_SHUTDOWN_MS";
constexpr wchar_t kLinkHangVariable[] = L"STANDIN_LINK_HANG_MS";
constexpr wchar_t kLinkHangAfterAnswerVariable[] = L"STANDIN_LINK_HANG_AFTER_ANSWER_MS";

std::wstring Milliseconds(milliseconds duration) { return std::to_wstring(duration.count()); }

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The link as the link plugin hands it over: the first argument.
std::string LinkOf(const std::vector<std::wstring>& arguments) {
  return arguments.empty() ? std::string() : WideToUtf8Text(arguments.front());
}

// Closes the window as a user would and expects the launch to end normally.
void Close(HWND window, ChildProcess& process) {
  ProcessResult result = CloseAndWait(process, window);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
}

// Launches of one install, the link each was started with ("" for none) and when.
struct Launches {
  std::vector<AppLaunch> launches;
  std::vector<std::string> links;
  std::vector<Clock::time_point> starts;

  AppLaunch& Add(NamedInstall& install, const std::wstring& link, const Environment& environment = {}) {
    starts.push_back(Clock::now());
    launches.push_back(install.Launch(link.empty() ? std::vector<std::wstring>{}
                                                   : std::vector<std::wstring>{link},
                                      environment));
    links.push_back(WideToUtf8Text(link));
    return launches.back();
  }
};

// What the UI of a launch's window did: lines of its engine beyond the host's starting it
// (the engine, its arguments, the view, the plugins' registrations) and its shutdown.
std::vector<std::string> UiActions(const AppLaunch& launch) {
  static const char* const kHostLines[] = {"run ", "arg ", "view-controller ", "registrar ", "plugin ",
                                           "shutdown"};
  std::vector<std::string> actions;
  for (const std::string& line : launch.report.EngineLines(1)) {
    const bool host = std::any_of(std::begin(kHostLines), std::end(kHostLines),
                                  [&](const char* prefix) { return line.rfind(prefix, 0) == 0; });
    if (!host) actions.push_back(line);
  }
  return actions;
}

// How long each launch may take from its start until it has ended or shows its own window,
// and the launch (if any) that is not held to it: a start that stalls itself, not waiting.
struct Deadlines {
  milliseconds within = kDeadline + kLastHandOver + kMargin;
  std::optional<size_t> stalls_itself;
};

// Starts count launches together, quillmor://<tag>/<i> for launch i; launch 0 has no
// arguments when first_bare.
void AddBurst(NamedInstall& install, Launches& launches, int count, const std::wstring& tag,
              bool first_bare, const Environment& environment = {}) {
  for (int i = 0; i < count; ++i) {
    launches.Add(install, i == 0 && first_bare ? L"" : L"quillmor://" + tag + L"/" + std::to_wstring(i),
                 environment);
  }
}

// What each launch did, for a failure: running or ended, its main windows, its UI's main
// events.
std::string DescribeLaunches(const NamedInstall& install, const Launches& all, const std::vector<bool>& ended) {
  std::string text;
  for (size_t i = 0; i < all.launches.size(); ++i) {
    const AppLaunch& launch = all.launches[i];
    text += "launch " + std::to_string(i) + " (" + (all.links[i].empty() ? "no link" : all.links[i]) + "): " +
            (ended[i] ? "ended" : "running") + ", main windows " +
            std::to_string(FindTopLevelWindows(kAppWindowClass, install.name.c_str(), launch.process->ProcessId()).size()) +
            "\n";
    for (const std::string& line : launch.report.Lines()) {
      if (line.find(" plugin ") == std::string::npos && line.find(" registrar ") == std::string::npos &&
          line.find("dpi ") == std::string::npos) {
        text += "    " + line.substr(0, 160) + "\n";
      }
    }
  }
  return text;
}

// Waits until every launch but one has ended, each with exit code 1, and expects the one
// left to run the application's only main window (besides `others`) with every link in its
// UI exactly once: its own as its entrypoint argument, the others handed over. Each launch
// must have ended, or shown its window, within its deadlines. Returns that window, or null.
// With `keeper`, that launch must be the one left: a window that came back within the bound
// keeps the only window.
HWND ExpectOneMainWindowWithEveryLinkOnce(NamedInstall& install, Launches& all, milliseconds timeout,
                                          size_t others = 0, std::optional<size_t> keeper = std::nullopt,
                                          const Deadlines& deadlines = Deadlines()) {
  const size_t count = all.launches.size();
  std::vector<bool> ended(count, false);
  // When each launch ended, or first showed its main window.
  std::vector<std::optional<Clock::time_point>> ends(count);
  size_t remaining = count;
  WaitUntil(
      [&] {
        for (size_t i = 0; i < count; ++i) {
          if (ended[i]) continue;
          if (!all.launches[i].process->IsRunning()) {
            ended[i] = true;
            ends[i] = Clock::now();
            --remaining;
          } else if (!ends[i]) {
            for (HWND shown : FindTopLevelWindows(kAppWindowClass, install.name.c_str(),
                                                  all.launches[i].process->ProcessId())) {
              if (IsWindowVisible(shown)) ends[i] = Clock::now();
            }
          }
        }
        return remaining <= 1;
      },
      timeout);
  if (remaining != 1) {
    ADD_FAILURE() << "launches still running, or none left:\n" << DescribeLaunches(install, all, ended);
    return nullptr;
  }
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!ended[i]) {
      kept = i;
    } else {
      ProcessResult result = all.launches[i].process->Wait();
      EXPECT_EQ(result.exit_code, 1u) << "launch " << i << ": " << result.standard_error;
      // Whether it handed over at once or gave way once its window existed, its UI never
      // acted, on its link or on anything else.
      EXPECT_THAT(UiActions(all.launches[i]), testing::IsEmpty())
          << "launch " << i << "'s UI acted before its window gave way";
    }
  }
  if (keeper) {
    EXPECT_EQ(kept, *keeper) << "another launch kept the window";
  }
  const AppLaunch& main = all.launches[kept];
  HWND window = install.WaitForWindow(*main.process);
  EXPECT_NE(window, nullptr);
  if (window != nullptr && !ends[kept]) {
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kWindowTimeout));
    ends[kept] = Clock::now();
  }
  for (size_t i = 0; i < count; ++i) {
    if (i == deadlines.stalls_itself || !ends[i]) continue;
    EXPECT_LT(*ends[i] - all.starts[i], deadlines.within)
        << "launch " << i << (ended[i] ? " ended " : " showed its window ") << "after "
        << std::chrono::duration_cast<milliseconds>(*ends[i] - all.starts[i]).count() << " ms";
  }
  EXPECT_EQ(install.MainWindows().size(), 1u + others);
  const std::vector<std::string> own_link =
      all.links[kept].empty() ? std::vector<std::string>{} : std::vector<std::string>{all.links[kept]};
  EXPECT_EQ(main.report.EntrypointArguments(1), own_link) << "the window's own link";
  for (size_t i = 0; i < count; ++i) {
    if (i == kept || all.links[i].empty()) continue;
    EXPECT_TRUE(main.report.WaitFor("engine 1 link " + all.links[i], kWindowTimeout))
        << "launch " << i << " was not handed over; report:\n" << JoinLines(main.report.Lines());
  }
  std::vector<std::string> expected_links;
  for (size_t i = 0; i < count; ++i) {
    if (i != kept && !all.links[i].empty()) expected_links.push_back(all.links[i]);
  }
  std::vector<std::string> received = LinksReceived(main);
  std::sort(received.begin(), received.end());
  std::sort(expected_links.begin(), expected_links.end());
  EXPECT_EQ(received, expected_links) << "every link once";
  return window;
}

void CloseAll(Launches& all, HWND window) {
  for (AppLaunch& launch : all.launches) {
    if (launch.process->IsRunning()) Close(window, *launch.process);
  }
}

// A running main window, opened and rendered, for second launches to meet.
class RunningMainWindowEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install.Ok());
    running = install.Launch({});
    running_window = install.WaitForWindow(*running.process, std::wstring(), kWindowTimeout);
    ASSERT_NE(running_window, nullptr);
    ASSERT_TRUE(running.report.WaitFor("engine 1 first-frame"));
  }

  void TearDown() override {
    if (running.process && running.process->IsRunning()) Close(running_window, *running.process);
  }

  NamedInstall install;
  AppLaunch running;
  HWND running_window = nullptr;
};

// How the user left the running main window before the second launch.
enum class Shown { kNormal, kMaximised, kMinimised, kMinimisedFromMaximised };

struct BringForwardCase {
  const char* name;
  Shown before;
  bool maximised_after;
};

void PrintTo(const BringForwardCase& test_case, std::ostream* out) { *out << test_case.name; }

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

  AppLaunch second = install.Launch({});
  ProcessResult result = second.process->Wait();
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(result.standard_output, "");
  // Brought forward without waiting for the window's thread: it gets there soon after.
  ASSERT_TRUE(WindowCaughtUp(running_window));
  EXPECT_TRUE(IsWindowVisible(running_window));
  EXPECT_FALSE(IsIconic(running_window));
  EXPECT_EQ(IsZoomed(running_window) != FALSE, GetParam().maximised_after);
  if (before == Shown::kNormal) {
    RECT outer_after{};
    GetWindowRect(running_window, &outer_after);
    EXPECT_TRUE(EqualRect(&outer_before, &outer_after)) << "a normal window stays where it is";
  }
  EXPECT_EQ(install.MainWindows().size(), 1u);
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

// A second launch of the same install while its main window runs, hidden so that bringing
// it forward shows. Both cores answer strings for their UIs: the running one's would make a
// connection-manager window if they chose a mode, the second one's the ones of each case.
struct SecondLaunchCase {
  const char* name;
  std::vector<std::wstring> arguments;
  bool installation_disabled;
  const wchar_t* core_strings;  // the second core's answer, "|"-separated; null for none
  enum Outcome { kBroughtForward, kHandedOver, kOpensBeside } outcome;
  const wchar_t* beside_title_suffix;  // the title of the window it opens beside, after the name
};

void PrintTo(const SecondLaunchCase& test_case, std::ostream* out) { *out << test_case.name; }

constexpr wchar_t kRunningCoreStrings[] = L"--cm|from the running core";

const SecondLaunchCase kSecondLaunchCases[] = {
    {"NoArgumentsBringsTheRunningWindowForward", {}, false, nullptr, SecondLaunchCase::kBroughtForward, nullptr},
    {"LinkIsDeliveredToTheRunningUi", {L"quillmor://connect/123", L"--password=x"}, false, nullptr,
     SecondLaunchCase::kHandedOver, nullptr},
    {"DisabledInstallAloneBringsTheRunningWindowForward", {L"--install"}, true, nullptr,
     SecondLaunchCase::kBroughtForward, nullptr},
    // The link plugin hands over the process's first argument, as it was given.
    {"DisabledInstallWithOthersLeftIsHandedOver", {L"--install", L"x"}, true, nullptr,
     SecondLaunchCase::kHandedOver, nullptr},
    {"CmWithMoreCharactersIsHandedOver", {L"--cm-peer"}, false, nullptr, SecondLaunchCase::kHandedOver, nullptr},
    {"ExactCmOpensBeside", {L"--cm"}, false, nullptr, SecondLaunchCase::kOpensBeside, kConnectionManagerSuffix},
    {"ExactInstallOpensBeside", {L"--install"}, false, nullptr, SecondLaunchCase::kOpensBeside, kInstallSuffix},
    {"ExactInstallLaterOpensAnotherMainWindowBeside", {L"x", L"--install"}, false, nullptr,
     SecondLaunchCase::kOpensBeside, L""},
    {"ExactCmLaterOpensAnotherMainWindowBeside", {L"peer", L"--cm"}, false, nullptr,
     SecondLaunchCase::kOpensBeside, L""},
    // The core's strings are the UI's, not the launch's: they neither exempt a launch nor
    // make one without arguments a hand-over.
    {"CoreOptionsDoNotExemptALaunchWithoutArguments", {}, false, L"--cm|--install",
     SecondLaunchCase::kBroughtForward, nullptr},
    {"CoreStringsDoNotMakeALaunchWithoutArgumentsAHandOver", {}, false, L"quillmor://from-the-core",
     SecondLaunchCase::kBroughtForward, nullptr},
    {"LinkIsHandedOverWhateverTheCoreAnswers", {L"quillmor://connect/9"}, false, L"--cm|core",
     SecondLaunchCase::kHandedOver, nullptr},
};

class SecondLaunchEndToEndTest : public testing::TestWithParam<SecondLaunchCase> {};

TEST_P(SecondLaunchEndToEndTest, WhileTheMainWindowRuns) {
  const SecondLaunchCase& test_case = GetParam();
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  ASSERT_TRUE(ReplaceUiScript(install.bundle, "listen uni_links/events\nframe here\n"));
  AppLaunch first = install.Launch({}, {{kCoreArgsVariable, kRunningCoreStrings}});
  HWND running = install.WaitForWindow(*first.process);
  ASSERT_NE(running, nullptr) << "the core's strings chose no mode";
  ASSERT_TRUE(first.report.WaitFor("engine 1 script-done", kLaunchTimeout));
  ASSERT_FALSE(DescribeWindow(running).visible);
  ASSERT_EQ(first.report.EntrypointArguments(1), (std::vector<std::string>{"--cm", "from the running core"}));

  Environment environment;
  if (test_case.installation_disabled) environment.push_back({kCoreDisableInstallationVariable, L"1"});
  if (test_case.core_strings != nullptr) environment.push_back({kCoreArgsVariable, test_case.core_strings});
  const Clock::time_point second_start = Clock::now();
  AppLaunch second = install.Launch(test_case.arguments, environment);
  ASSERT_TRUE(second.process->Started());

  if (test_case.outcome == SecondLaunchCase::kOpensBeside) {
    HWND beside = install.WaitForWindow(*second.process, install.name + test_case.beside_title_suffix);
    ASSERT_NE(beside, nullptr) << "no window of its own beside the main window";
    ASSERT_TRUE(second.report.WaitFor("engine 1 script-done", kLaunchTimeout));
    Close(beside, *second.process);
  } else {
    ProcessResult result = second.process->Wait();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1u);
    // A running window whose launch still held the launch lock would make every hand-over
    // wait out the lock's bound first.
    EXPECT_LT(Clock::now() - second_start, kDeadline) << "the hand-over waited for the launch lock";
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(second.report.NewestEngine(), 0) << "the second launch started no UI";
  }
  if (test_case.outcome == SecondLaunchCase::kHandedOver) {
    EXPECT_TRUE(first.report.WaitFor("engine 1 link " + LinkOf(test_case.arguments), kLaunchTimeout));
    EXPECT_TRUE(second.report.Has("link-dispatch delivered"));
  } else {
    EXPECT_FALSE(second.report.Has("link-dispatch delivered"));
  }
  // Brought forward without waiting for the running window's thread: it shows soon after.
  ASSERT_TRUE(WindowCaughtUp(running));
  EXPECT_EQ(DescribeWindow(running).visible, test_case.outcome == SecondLaunchCase::kBroughtForward);
  EXPECT_EQ(AppWindowsOf(*first.process).size(), 1u);
  if (test_case.outcome != SecondLaunchCase::kHandedOver) {
    EXPECT_TRUE(LinksReceived(first).empty());
  }
  Close(running, *first.process);
}

INSTANTIATE_TEST_SUITE_P(Launches, SecondLaunchEndToEndTest, testing::ValuesIn(kSecondLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest command line Windows starts a program with: one link of CJK text, three bytes a
// character in UTF-8, about 95 kB.
TEST_F(RunningMainWindowEndToEndTest, LongestCommandLineOfALinkIsHandedOverWhole) {
  constexpr size_t kLongestCommandLine = 32766;
  // The command line is the quoted program path, then a space before the argument.
  const size_t length = install.bundle.Executable().size() + 2 + 1;
  std::wstring link = L"quillmor://\u8fde\u63a5/";
  while (link.size() < kLongestCommandLine - length) link += static_cast<wchar_t>(0x4e00 + (link.size() * 7) % 0x5000);
  ASSERT_EQ(length + link.size(), kLongestCommandLine);

  AppLaunch second = install.Launch({link});
  EXPECT_EQ(second.process->Wait().exit_code, 1u);
  EXPECT_TRUE(running.report.WaitFor("engine 1 link " + WideToUtf8Text(link)));
  EXPECT_FALSE(running.report.Has("engine 1 link-refused")) << JoinLines(running.report.Lines());
  EXPECT_EQ(install.MainWindows().size(), 1u);
}

// What the link plugin refuses shows in the report instead of vanishing.
TEST_F(RunningMainWindowEndToEndTest, HandOverLargerThanTheLinkPluginTakesIsRefusedAndReported) {
  constexpr ULONG_PTR kLaunchTag = WM_USER + 2;  // the link plugin's mark
  std::string payload(512 * 1024, 'x');
  COPYDATASTRUCT copy{kLaunchTag, static_cast<DWORD>(payload.size()), payload.data()};
  DWORD_PTR answer = 1;
  ASSERT_NE(SendMessageTimeoutW(running_window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                                SMTO_NORMAL, 10000, &answer),
            0);
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(FALSE));
  EXPECT_TRUE(running.report.WaitFor("engine 1 link-refused " + std::to_string(payload.size()) + " bytes"));
  EXPECT_TRUE(LinksReceived(running).empty());
}

TEST_F(RunningMainWindowEndToEndTest, SearchUsesTheNameTheCoreReports) {
  const std::wstring other_name = install.name + L".other";
  AppLaunch other = install.Launch({}, {{kCoreAppNameVariable, other_name}});
  HWND other_window = install.WaitForWindow(*other.process, other_name);
  ASSERT_NE(other_window, nullptr) << "a launch of another name opens its own main window";

  AppLaunch to_other = install.Launch({L"link"}, {{kCoreAppNameVariable, other_name}});
  EXPECT_EQ(to_other.process->Wait().exit_code, 1u);
  EXPECT_TRUE(other.report.WaitFor("engine 1 link link"));
  ASSERT_TRUE(WindowCaughtUp(running_window));
  EXPECT_TRUE(LinksReceived(running).empty());
  Close(other_window, *other.process);
}

// Only a window of another kind is open: a main window launch goes on.
class OtherWindowKindTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(OtherWindowKindTest, IsNotTakenForTheMainWindow) {
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  const std::wstring option = GetParam();
  AppLaunch first = install.Launch({option});
  HWND first_window = install.WaitForWindow(
      *first.process, install.name + (option == L"--cm" ? kConnectionManagerSuffix : kInstallSuffix));
  ASSERT_NE(first_window, nullptr);

  AppLaunch main = install.Launch({});
  HWND main_window = install.WaitForWindow(*main.process);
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
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  RecordingFixture impostor;
  HWND impostor_window = impostor.StartWindow(install.name);
  ASSERT_NE(impostor_window, nullptr);

  AppLaunch launch = install.Launch(with_link ? std::vector<std::wstring>{L"quillmor://connect/secret"}
                                              : std::vector<std::wstring>{});
  HWND own = install.WaitForWindow(*launch.process, std::wstring(), kWindowTimeout);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(launch.report.WaitFor("engine 1 first-frame"));
  ASSERT_TRUE(WindowCaughtUp(impostor_window));
  EXPECT_TRUE(impostor.Lines().empty()) << "the impostor was shown or sent the launch";
  EXPECT_FALSE(launch.report.Has("link-dispatch delivered"));
  Close(own, *launch.process);
}

INSTANTIATE_TEST_SUITE_P(Launches, ForeignWindowEndToEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithLink" : "WithoutArguments";
                         });

// Launches of one install started together, while the start that opens the window takes the
// time of the stand-in's slow start: exactly one main window, and every link reaches it.
struct BurstCase {
  const char* name;
  int launches;
  bool first_bare;  // otherwise none has arguments
  int rounds;
  milliseconds slow_start;
};

void PrintTo(const BurstCase& test_case, std::ostream* out) { *out << test_case.name; }

class ConcurrentLaunchTest : public testing::TestWithParam<BurstCase> {};

TEST_P(ConcurrentLaunchTest, EndWithExactlyOneMainWindow) {
  const BurstCase& test_case = GetParam();
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  const Environment environment = {{kSlowStartVariable, Milliseconds(test_case.slow_start)}};

  for (int round = 0; round < test_case.rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Launches burst;
    if (test_case.first_bare) {
      AddBurst(install, burst, test_case.launches, L"round" + std::to_wstring(round), true, environment);
    } else {
      for (int i = 0; i < test_case.launches; ++i) burst.Add(install, L"", environment);
    }
    HWND window =
        ExpectOneMainWindowWithEveryLinkOnce(install, burst, kWindowTimeout + test_case.slow_start);
    ASSERT_NE(window, nullptr);
    CloseAll(burst, window);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launches, ConcurrentLaunchTest,
    testing::Values(BurstCase{"2WithoutArgumentsTogether", 2, false, 2, milliseconds(0)},
                    BurstCase{"2Together", 2, true, 3, milliseconds(0)},
                    BurstCase{"3Together", 3, true, 3, milliseconds(0)},
                    // Longer than launches used to wait for each other, and far longer.
                    BurstCase{"8TogetherWithA6sStart", 8, true, 1, milliseconds(6000)},
                    BurstCase{"8TogetherWithA20sStart", 8, true, 1, milliseconds(20000)}),
    [](const testing::TestParamInfo<BurstCase>& info) { return info.param.name; });

// How long a launch takes from its start until its window of the given title exists.
milliseconds TimeToWindow(NamedInstall& install, const std::vector<std::wstring>& arguments,
                          const std::wstring& title, AppLaunch* launch) {
  const Clock::time_point start = Clock::now();
  *launch = install.Launch(arguments);
  HWND window = install.WaitForWindow(*launch->process, title, kDeadline + kWindowTimeout);
  EXPECT_NE(window, nullptr);
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST(LaunchLockEndToEndTest, HolderThatNeverLetsGoDelaysTheLaunchByTheBoundOnly) {
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"forever"));

  AppLaunch launch;
  const milliseconds waited = TimeToWindow(install, {}, install.name, &launch);
  EXPECT_GE(waited, kDeadline);
  EXPECT_LT(waited, kDeadline + kDeadline / 2);
}

TEST(LaunchLockEndToEndTest, HolderThatDiedDoesNotDelayTheLaunch) {
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"die"));
  holder.Process()->Wait();

  AppLaunch launch;
  EXPECT_LT(TimeToWindow(install, {}, install.name, &launch), kDeadline);
}

TEST(LaunchLockEndToEndTest, ExemptLaunchesOpenAtOnceWhileTheLockIsHeld) {
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  RecordingFixture holder;
  ASSERT_TRUE(holder.StartHoldingLock(install.name, L"forever"));

  AppLaunch connection_manager;
  AppLaunch installer;
  EXPECT_LT(TimeToWindow(install, {L"--cm"}, install.name + kConnectionManagerSuffix, &connection_manager),
            kDeadline);
  EXPECT_LT(TimeToWindow(install, {L"--install"}, install.name + kInstallSuffix, &installer), kDeadline);
}

TEST(LaunchLockEndToEndTest, LaunchesBehindAHungStartEndWithOneMainWindowAndEveryLink) {
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  // A start that would hold the lock for minutes, hung in the middle: its window exists,
  // hidden, but it never gets to open it.
  AppLaunch hung_start = install.Launch({}, {{kSlowStartVariable, L"300000"}});
  ASSERT_TRUE(hung_start.report.WaitFor(kSlowStartLine, kWindowTimeout));
  SuspendedProcess hung(hung_start.process->ProcessId());
  ASSERT_TRUE(hung.Ok());

  Launches burst;
  AddBurst(install, burst, 3, L"behind", false);
  // Each launch waits for the lock until its deadline and not again for the hung start's
  // window: one opens its window, the others hand it their links.
  Deadlines deadlines;
  deadlines.within = kDeadline + kMargin;
  HWND window =
      ExpectOneMainWindowWithEveryLinkOnce(install, burst, kDeadline + kWindowTimeout, 1, std::nullopt, deadlines);
  ASSERT_NE(window, nullptr);
  CloseAll(burst, window);
}

// A link launched at one moment of the first start's start-up: the moment shows as a line of
// the first start's report, which the start reaches and then dwells at for a while.
struct StartUpMomentCase {
  const char* name;
  const wchar_t* stall_variable;  // a stand-in switch for the stall, or null
  const char* script;             // the first start's UI; null for the default one
  const char* moment;             // the report line after which the link is launched
  bool reaches_the_ui;            // otherwise the link package drops it, as the real one does
};

void PrintTo(const StartUpMomentCase& test_case, std::ostream* out) { *out << test_case.name; }

// The stall that the switches make at their moment, as the scripts' waits do.
constexpr int kStartUpStallMilliseconds = 3000;

class StartUpMomentTest : public testing::TestWithParam<StartUpMomentCase> {};

TEST_P(StartUpMomentTest, LinkReachesTheUiOnceWhenItListensBeforeItsFirstFrame) {
  const StartUpMomentCase& test_case = GetParam();
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  if (test_case.script != nullptr) {
    ASSERT_TRUE(ReplaceUiScript(install.bundle, test_case.script));
  }
  Environment environment;
  if (test_case.stall_variable != nullptr) {
    environment.push_back({test_case.stall_variable, std::to_wstring(kStartUpStallMilliseconds)});
  }
  AppLaunch first = install.Launch({}, environment);
  ASSERT_TRUE(first.report.WaitFor(test_case.moment, kWindowTimeout)) << JoinLines(first.report.Lines());

  const std::wstring link = L"quillmor://start-up/" + UniqueName();
  AppLaunch second = install.Launch({link});
  EXPECT_EQ(second.process->Wait().exit_code, 1u);
  HWND window = install.WaitForWindow(*first.process);
  ASSERT_NE(window, nullptr);
  const std::string text = WideToUtf8Text(link);
  if (test_case.reaches_the_ui) {
    EXPECT_TRUE(first.report.WaitFor("engine 1 link " + text, kWindowTimeout)) << JoinLines(first.report.Lines());
    EXPECT_EQ(LinksReceived(first), std::vector<std::string>{text});
    EXPECT_FALSE(first.report.Has("engine 1 link-dropped " + text));
  } else {
    EXPECT_TRUE(first.report.WaitFor("engine 1 link-dropped " + text, kWindowTimeout)) << JoinLines(first.report.Lines());
    EXPECT_TRUE(LinksReceived(first).empty());
  }
  EXPECT_EQ(install.MainWindows().size(), 1u);
  Close(window, *first.process);
}

// The scripts initialise the window manager, listen on the link package's events, render the
// first frame and show the window, as the default one does, with a wait at the moment.
const StartUpMomentCase kStartUpMoments[] = {
    {"BeforeItsWindowExists", kSlowWindowVariable, nullptr, "slow-window 3000", true},
    {"WhileItsPluginsAreRegistered", kSlowStartVariable, nullptr, kSlowStartLine, true},
    {"BeforeItsUiListens", nullptr,
     "call window_manager ensureInitialized\nwait 3000\n"
     "listen uni_links/events\nframe here\nshow\n",
     "engine 1 reply window_manager ensureInitialized success null", true},
    {"AfterItsUiListensBeforeItsFirstFrame", nullptr,
     "call window_manager ensureInitialized\nlisten uni_links/events\nwait 3000\n"
     "frame here\nshow\n",
     "engine 1 reply uni_links/events listen success null", true},
    {"AfterItsFirstFrame", nullptr, nullptr, "engine 1 first-frame", true},
    // A UI that listens only after its first frame loses a link that comes in between: the
    // window takes links from its first frame on, and the link package drops what arrives
    // before its UI listens.
    {"BetweenTheFirstFrameAndALateListen", nullptr,
     "call window_manager ensureInitialized\nframe here\nwait 3000\n"
     "listen uni_links/events\nshow\n",
     "engine 1 first-frame", false},
};

INSTANTIATE_TEST_SUITE_P(Moments, StartUpMomentTest, testing::ValuesIn(kStartUpMoments),
                         [](const testing::TestParamInfo<StartUpMomentCase>& info) { return info.param.name; });

// What happens to the running main window while a second launch meets it.
enum class Fate {
  kHung,                     // its threads are suspended, and stay so until the launch ended
  kKilledInsideTheDispatch,  // it took the dispatch, hangs in it, and is killed there
  kClosing,                  // its close has begun: the engine takes its time to go
};

struct FateCase {
  const char* name;
  Fate fate;
  std::vector<std::wstring> arguments;
  bool opens_own_window;  // otherwise it ends with 1 at once
};

void PrintTo(const FateCase& test_case, std::ostream* out) { *out << test_case.name; }

class RunningWindowFateTest : public testing::TestWithParam<FateCase> {};

TEST_P(RunningWindowFateTest, SecondLaunchEndsInBoundedTimeAndLosesNoLink) {
  const FateCase& test_case = GetParam();
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  AppLaunch running = install.Launch(
      {}, {{kSlowShutdownVariable, L"4000"}, {kLinkHangVariable, Milliseconds(4 * kDeadline)}});
  HWND running_window = install.WaitForWindow(*running.process, std::wstring(), kWindowTimeout);
  ASSERT_NE(running_window, nullptr);
  ASSERT_TRUE(running.report.WaitFor("engine 1 first-frame"));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(running_window) != FALSE; }, kWindowTimeout));

  std::unique_ptr<SuspendedProcess> hung;
  if (test_case.fate == Fate::kClosing) {
    PostMessageW(running_window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(running.report.WaitFor("engine 1 shutdown"));
  } else if (test_case.fate == Fate::kHung) {
    ShowWindow(running_window, SW_MINIMIZE);
    hung = std::make_unique<SuspendedProcess>(running.process->ProcessId());
    ASSERT_TRUE(hung->Ok());
  }

  const Clock::time_point start = Clock::now();
  AppLaunch second = install.Launch(test_case.arguments);
  if (test_case.fate == Fate::kKilledInsideTheDispatch) {
    ASSERT_TRUE(running.report.WaitFor("engine 1 link-hang " + WideToUtf8Text(Milliseconds(4 * kDeadline)),
                                       kWindowTimeout));
    running.process->Kill();
  }

  if (!test_case.opens_own_window) {
    EXPECT_EQ(second.process->Wait().exit_code, 1u);
    EXPECT_LT(Clock::now() - start, kDeadline / 2) << "waited for the hung window";
  } else {
    HWND own = install.WaitForWindow(*second.process, std::wstring(), kDeadline + kWindowTimeout);
    ASSERT_NE(own, nullptr) << "the launch opened no window of its own";
    EXPECT_NE(own, running_window);
    EXPECT_LT(Clock::now() - start, kDeadline + kWindowTimeout);
    // Its arguments reach its own UI as a launch's do.
    std::vector<std::string> expected;
    for (const std::wstring& argument : test_case.arguments) {
      expected.push_back(WideToUtf8Text(argument));
    }
    EXPECT_TRUE(second.report.WaitFor("engine 1 first-frame"));
    EXPECT_EQ(second.report.EntrypointArguments(1), expected);
    Close(own, *second.process);
  }
  if (hung) {
    hung->Resume();
    // The window comes forward once it recovers.
    ASSERT_TRUE(WindowCaughtUp(running_window));
    EXPECT_EQ(IsIconic(running_window) == FALSE, test_case.arguments.empty());
  }
  EXPECT_TRUE(LinksReceived(running).empty()) << "the link went to the window that could not take it";
}

INSTANTIATE_TEST_SUITE_P(
    Fates, RunningWindowFateTest,
    testing::Values(
        FateCase{"HungIsBroughtForwardOnceItRecoversWithoutBeingWaitedFor", Fate::kHung, {}, false},
        FateCase{"HungPastTheBoundLeavesTheLinkToTheLaunch", Fate::kHung, {L"quillmor://connect/hung"}, true},
        FateCase{"KilledInsideTheDispatchLeavesTheLinkToTheLaunch", Fate::kKilledInsideTheDispatch,
                 {L"quillmor://connect/killed"}, true},
        FateCase{"ClosingLeavesTheLinkToTheLaunch", Fate::kClosing, {L"quillmor://connect/closing"}, true},
        FateCase{"ClosingIsNotBroughtForward", Fate::kClosing, {}, true}),
    [](const testing::TestParamInfo<FateCase>& info) { return info.param.name; });

// The launches that once ended with two main windows, or a link twice or lost: each fault
// made to happen at a chosen moment.
enum class Hostility {
  kFirstStartSlowerThanTheBoundOnceItsWindowExists,  // 8 links launched behind it
  kFirstStartSlowerThanTheBoundBeforeItsWindowExists,
  kHungLockHolderPassedByThenDead,  // a launch passed it and took the next lock; another link
  kSquatterOnEveryLockGeneration,   // 8 links launched at once, no window running
  kRunningWindowHangsInsideTheDispatch,
  kRunningWindowHangsOnceItAnswered,
};

struct HostileCase {
  const char* name;
  Hostility hostility;
};

void PrintTo(const HostileCase& test_case, std::ostream* out) { *out << test_case.name; }

class HostileLaunchTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileLaunchTest, EndsWithOneMainWindowAndEveryLinkOnce) {
  NamedInstall install;
  ASSERT_TRUE(install.Ok());
  // Far longer than the deadline: the launches behind give up waiting for the start, which
  // then gives way to the window they opened once it recovers.
  const milliseconds slow_start = kDeadline + milliseconds(20000);
  // Far longer than a hand-over, and than the 5 s a hung window used to get: a peer that
  // comes back within the deadline.
  const milliseconds peer_hang{15000};
  Launches all;
  RecordingFixture lock_holder;
  milliseconds timeout = kDeadline + kLastHandOver + kWindowTimeout;
  std::optional<size_t> keeper;
  Deadlines deadlines;
  deadlines.within = kDeadline + kMargin;
  bool first_gives_way = false;

  switch (GetParam().hostility) {
    case Hostility::kFirstStartSlowerThanTheBoundOnceItsWindowExists:
    case Hostility::kFirstStartSlowerThanTheBoundBeforeItsWindowExists: {
      const bool window_exists =
          GetParam().hostility == Hostility::kFirstStartSlowerThanTheBoundOnceItsWindowExists;
      AppLaunch& first = all.Add(install, L"", {{window_exists ? kSlowStartVariable : kSlowWindowVariable,
                                                 Milliseconds(slow_start)}});
      ASSERT_TRUE(first.report.WaitFor(
          window_exists ? std::string(kSlowStartLine) : "slow-window " + WideToUtf8Text(Milliseconds(slow_start)),
          kWindowTimeout));
      AddBurst(install, all, 8, L"behind", false);
      deadlines.stalls_itself = 0;
      first_gives_way = true;
      timeout = slow_start + kWindowTimeout;
      break;
    }
    case Hostility::kHungLockHolderPassedByThenDead: {
      ASSERT_TRUE(lock_holder.StartHoldingLock(install.name, L"forever"));
      const milliseconds stall = kDeadline / 2;
      // Past the hung holder, on the next lock, without a window yet.
      ASSERT_TRUE(all.Add(install, L"quillmor://passed", {{kSlowWindowVariable, Milliseconds(stall)}})
                      .report.WaitFor("slow-window " + WideToUtf8Text(Milliseconds(stall)),
                                      kDeadline + kWindowTimeout));
      lock_holder.Process()->Kill();
      lock_holder.Process()->Wait();
      all.Add(install, L"quillmor://after");
      // The first link launch stalls itself that long before its window exists.
      deadlines.within = kDeadline + stall + kMargin;
      break;
    }
    case Hostility::kSquatterOnEveryLockGeneration:
      ASSERT_TRUE(lock_holder.StartSquatter(install.name));
      AddBurst(install, all, 8, L"squatted", false);
      break;
    case Hostility::kRunningWindowHangsInsideTheDispatch:
    case Hostility::kRunningWindowHangsOnceItAnswered: {
      const wchar_t* variable = GetParam().hostility == Hostility::kRunningWindowHangsInsideTheDispatch
                                    ? kLinkHangVariable
                                    : kLinkHangAfterAnswerVariable;
      AppLaunch& running = all.Add(install, L"", {{variable, Milliseconds(peer_hang)}});
      ASSERT_NE(install.WaitForWindow(*running.process, std::wstring(), kWindowTimeout), nullptr);
      ASSERT_TRUE(running.report.WaitFor("engine 1 first-frame"));
      ChildProcess& second = *all.Add(install, L"quillmor://while-hung").process;
      ASSERT_TRUE(WaitUntil([&] { return !second.IsRunning(); }, kDeadline + kWindowTimeout));
      // A later link shows that the first one did not come twice, and that the window is back.
      all.Add(install, L"quillmor://after-it-recovered");
      keeper = 0;
      break;
    }
  }
  HWND window = ExpectOneMainWindowWithEveryLinkOnce(install, all, timeout, 0, keeper, deadlines);
  ASSERT_NE(window, nullptr);
  if (first_gives_way) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    EXPECT_NE(owner, all.launches[0].process->ProcessId())
        << "the start that stalled past the deadline kept its window; the links waited for it";
  }
  CloseAll(all, window);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HostileLaunchTest,
    testing::Values(
        HostileCase{"FirstStartSlowerThanTheBoundOnceItsWindowExists",
                    Hostility::kFirstStartSlowerThanTheBoundOnceItsWindowExists},
        HostileCase{"FirstStartSlowerThanTheBoundBeforeItsWindowExists",
                    Hostility::kFirstStartSlowerThanTheBoundBeforeItsWindowExists},
        HostileCase{"HungLockHolderPassedByThenDead", Hostility::kHungLockHolderPassedByThenDead},
        HostileCase{"SquatterOnEveryLockGeneration", Hostility::kSquatterOnEveryLockGeneration},
        HostileCase{"RunningWindowHangsInsideTheDispatch", Hostility::kRunningWindowHangsInsideTheDispatch},
        HostileCase{"RunningWindowHangsOnceItAnswered", Hostility::kRunningWindowHangsOnceItAnswered}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
