// Single-instance activation against real windows of this process and of helper processes
// (instance_fixture.cpp): the search, the hand-over and a main window's checks, through the
// launch's steps on the real system. Every interleaving of launches is in
// launch_coordination_test.cpp, against a model.
//
// What Wine cannot show: it reports one image path for every process of a file, whichever
// path started it (a second drive letter, an 8.3 name, another letter case), and it makes no
// junctions. The end-to-end cases of other paths guard the outcome only; that the peer check
// compares the files and not the text of their paths shows where the paths are given to it.
// A window handle that names another process's window after the dispatch (Windows reuses
// handles, Wine's carry a generation) is imitated through an import patch.
#include "launcher/single_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "launcher/launch_coordination.h"
#include "launcher/launch_system.h"
#include "launcher/main_window_claim.h"
#include "tests/e2e/installed_app.h"
#include "tests/launcher/instance_fixture_client.h"
#include "tests/launcher/real_launch.h"
#include "tests/launcher/suspended_process.h"
#include "tests/support/child_process.h"
#include "tests/support/import_patch.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/text_files.h"
#include "tests/support/top_level_windows.h"
#include "tests/support/wait_until.h"
#include "window/closing_mark.h"
#include "window/win32_window.h"
#include "window/window_class.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The launch's deadline is the behaviour some cases check: a launch gives a window that long
// and no longer; "at once" is anything well inside it.
const milliseconds kPeerBound{kLaunchDeadlineMilliseconds};
const milliseconds kAtOnce = kPeerBound / 2;
const milliseconds kPeerBoundAtMost = kPeerBound + kPeerBound / 2;

struct ExemptionCase {
  const char* name;
  std::vector<std::string> arguments;
  bool exempt;
};

void PrintTo(const ExemptionCase& test_case, std::ostream* out) { *out << test_case.name; }

class ExemptionTest : public testing::TestWithParam<ExemptionCase> {};

TEST_P(ExemptionTest, OnlyAnExactOptionAnywhereExempts) {
  EXPECT_EQ(IsExemptFromSingleInstance(GetParam().arguments), GetParam().exempt);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ExemptionTest,
    testing::Values(ExemptionCase{"none", {}, false},
                    ExemptionCase{"cm_first", {"--cm"}, true},
                    ExemptionCase{"cm_later", {"quillmor://peer", "--cm"}, true},
                    ExemptionCase{"install_between", {"a", "--install", "b"}, true},
                    ExemptionCase{"cm_with_more_characters", {"--cm-peer"}, false},
                    ExemptionCase{"install_with_more_characters", {"--install=silent"}, false},
                    ExemptionCase{"other_letter_case", {"--CM", "--Install"}, false},
                    ExemptionCase{"leading_blank", {" --cm"}, false},
                    ExemptionCase{"single_dash", {"-cm"}, false},
                    ExemptionCase{"link_only", {"quillmor://connect/123"}, false}),
    [](const testing::TestParamInfo<ExemptionCase>& info) { return info.param.name; });

// A top-level window of this test process, so of this executable image, with the claim of a
// running main window (settled, taking links) unless told otherwise. It counts what it
// receives.
class OwnWindow {
 public:
  OwnWindow(const wchar_t* class_name, const std::wstring& title, bool settled = true) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &OwnWindow::Procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassExW(&window_class);  // a second window reuses the class
    window = CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, window_class.hInstance, nullptr);
    if (window != nullptr && settled) ClaimAsRunningMainWindow(window);
  }
  ~OwnWindow() { DestroyWindow(window); }
  HWND Handle() const { return window; }

  static std::atomic<int> copydata_received;
  static std::atomic<int> probes_received;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
      ++copydata_received;
      return TRUE;
    }
    if (message == WM_NULL) ++probes_received;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  HWND window = nullptr;
};

std::atomic<int> OwnWindow::copydata_received{0};
std::atomic<int> OwnWindow::probes_received{0};

// Runs work on a thread of its own while this thread serves its windows, as another
// process would, and gives its answer.
bool OffThisThread(const std::function<bool()>& work) {
  std::atomic<bool> done{false};
  bool answer = false;
  std::thread thread([&] {
    answer = work();
    done = true;
  });
  PumpMessagesUntil([&] { return done.load(); }, 3 * kPeerBound);
  thread.join();
  return answer;
}

// The single-instance check of a launch of this process with these arguments: true when a
// running main window took it.
bool Activate(const std::wstring& title, const std::vector<std::string>& arguments) {
  return OffThisThread([&] {
    RealLaunch launch = BeginRealLaunch(title, arguments);
    return RunUntilOwnWindow(launch);
  });
}

// The checks of a launch of this process whose own main window is own_window, its search
// skipped; a window that stays settles its claim and takes links, as the window launch's does
// once its UI runs. True when it gave way.
bool SecondCheck(const std::wstring& title, const std::vector<std::string>& arguments, HWND own_window) {
  RealLaunch launch = BeginRealLaunch(title, arguments);
  return RunOwnWindowChecks(launch, own_window);
}

// What the search of a launch of title finds first.
HWND FindRunningMainWindow(const std::wstring& title, const std::vector<HWND>& passed_over = {},
                           const std::vector<std::string>& arguments = {"quillmor://found"}) {
  RealLaunch launch = BeginRealLaunch(title, arguments);
  launch.launch.passed_over = passed_over;
  launch.launch.step = LaunchStep::kFindRunningWindow;
  RunLaunchStep(launch.launch, launch.system);
  return launch.launch.peer;
}

TEST(RunningMainWindowTest, WindowOfThisExecutableIsFound) {
  const std::wstring title = UniqueName();
  OwnWindow own(WindowClassName(), title);
  ASSERT_NE(own.Handle(), nullptr);
  EXPECT_TRUE(IsWindowOfThisExecutable(own.Handle()));
  EXPECT_EQ(FindRunningMainWindow(title), own.Handle());
}

TEST(RunningMainWindowTest, OnlyTheClassAndTheExactTitleAreFound) {
  const std::wstring title = UniqueName();
  OwnWindow other_class(L"QUILLMOR_TEST_OTHER_CLASS", title);
  OwnWindow connection_manager(WindowClassName(), title + L" - Connection Manager");
  OwnWindow installer(WindowClassName(), title + L" - Install");
  OwnWindow prefix(WindowClassName(), title.substr(0, title.size() - 1));
  EXPECT_EQ(FindRunningMainWindow(title), nullptr);
  EXPECT_FALSE(Activate(title, {}));
}

TEST(RunningMainWindowTest, WindowOfAnotherExecutableIsHandedNothing) {
  const std::wstring title = UniqueName();
  RecordingFixture foreign;
  HWND window = foreign.StartWindow(title);
  ASSERT_NE(window, nullptr);

  EXPECT_FALSE(IsWindowOfThisExecutable(window));
  EXPECT_EQ(FindRunningMainWindow(title), nullptr);
  EXPECT_FALSE(Activate(title, {}));
  EXPECT_FALSE(Activate(title, {"quillmor://connect/secret"}));
  ASSERT_TRUE(WindowCaughtUp(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(foreign.Lines().empty());
}

TEST(RunningMainWindowTest, SettledTopWindowIsFoundFirstThenTheEarliestClaimAndNoClosingOrTriedOne) {
  const std::wstring title = UniqueName();
  OwnWindow unclaimed(WindowClassName(), title, false);
  OwnWindow first(WindowClassName(), title);
  OwnWindow second(WindowClassName(), title);
  OwnWindow starting(WindowClassName(), title, false);
  WriteMainWindowClaim(starting.Handle(), ClaimValue(ClaimState::kStaked, 1));
  // The top window is still starting: of all, the settled ones go first, the earliest first.
  EXPECT_EQ(FindRunningMainWindow(title), first.Handle());
  EXPECT_EQ(FindRunningMainWindow(title, {first.Handle()}), second.Handle());
  EXPECT_EQ(FindRunningMainWindow(title, {first.Handle(), second.Handle()}), starting.Handle());
  EXPECT_EQ(FindRunningMainWindow(title, {first.Handle(), second.Handle(), starting.Handle()}),
            unclaimed.Handle());
  EXPECT_EQ(FindRunningMainWindow(
                title, {first.Handle(), second.Handle(), starting.Handle(), unclaimed.Handle()}),
            nullptr);
  // A settled top window is the main window: the search looks no further.
  BringWindowToTop(second.Handle());
  EXPECT_EQ(FindRunningMainWindow(title), second.Handle());

  MarkWindowClosing(first.Handle());
  MarkWindowClosing(second.Handle());
  EXPECT_TRUE(IsWindowMarkedClosing(first.Handle()));
  EXPECT_EQ(FindRunningMainWindow(title), starting.Handle());
  RemoveClosingMark(second.Handle());
  EXPECT_EQ(FindRunningMainWindow(title), second.Handle());
}

// What a claim's property says, as every process reads it.
struct ClaimValueCase {
  const char* name;
  ClaimState state;
  uint64_t since;
  int lock_generation;
};

void PrintTo(const ClaimValueCase& test_case, std::ostream* out) { *out << test_case.name; }

class ClaimValueTest : public testing::TestWithParam<ClaimValueCase> {};

TEST_P(ClaimValueTest, ReadsBackAsItWasWritten) {
  const ClaimValueCase& test_case = GetParam();
  const HWND window = reinterpret_cast<HWND>(0x1234);
  const MainWindowClaim claim =
      ClaimFromValue(window, ClaimValue(test_case.state, test_case.since, test_case.lock_generation), 77);
  EXPECT_EQ(claim.state, test_case.state);
  EXPECT_EQ(claim.window, window);
  if (test_case.state == ClaimState::kNone) {
    EXPECT_EQ(claim.process_id, 0u);
    return;
  }
  EXPECT_EQ(claim.process_id, 77u);
  EXPECT_EQ(claim.since, test_case.state == ClaimState::kStaking ? 0 : test_case.since);
  EXPECT_EQ(claim.lock_generation, test_case.lock_generation);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, ClaimValueTest,
    testing::Values(ClaimValueCase{"None", ClaimState::kNone, 0, kNoLockGeneration},
                    ClaimValueCase{"StakingWithTheFirstLock", ClaimState::kStaking, 0, 0},
                    ClaimValueCase{"StakedWithTheLastLock", ClaimState::kStaked, 123456789, kLaunchLockGenerations - 1},
                    ClaimValueCase{"StakedWithoutALock", ClaimState::kStaked, 5, kNoLockGeneration},
                    ClaimValueCase{"SettledAfterYearsOfUptime", ClaimState::kSettled,
                                   uint64_t{10000000} * 3600 * 24 * 365 * 20, kNoLockGeneration},
                    ClaimValueCase{"TakingLinks", ClaimState::kTakingLinks, 42, kNoLockGeneration}),
    [](const testing::TestParamInfo<ClaimValueCase>& info) { return info.param.name; });

TEST(MainWindowClaimTest, AValueOfNoStateIsNoClaimAndClaimsAreOrderedOneWay) {
  EXPECT_EQ(ClaimFromValue(nullptr, 0, 1).state, ClaimState::kNone);
  EXPECT_EQ(ClaimFromValue(nullptr, 7, 1).state, ClaimState::kNone) << "an unknown state";
  EXPECT_EQ(ReadMainWindowClaim(nullptr).state, ClaimState::kNone);

  const MainWindowClaim earlier = ClaimFromValue(reinterpret_cast<HWND>(8), ClaimValue(ClaimState::kSettled, 10), 20);
  const MainWindowClaim later = ClaimFromValue(reinterpret_cast<HWND>(4), ClaimValue(ClaimState::kStaked, 11), 10);
  EXPECT_TRUE(ClaimPrecedes(earlier, later));
  EXPECT_FALSE(ClaimPrecedes(later, earlier));
  // Claims of one tick: the process, then the window decide, the same way for both.
  for (DWORD other_process : {DWORD{20}, DWORD{10}, DWORD{30}}) {
    MainWindowClaim tie = later;
    tie.since = earlier.since;
    tie.process_id = other_process;
    EXPECT_NE(ClaimPrecedes(earlier, tie), ClaimPrecedes(tie, earlier)) << other_process;
  }
}

// Two main windows of this executable exist at once: the later claim gives way to the
// earlier one, which stays whatever else it sees.
TEST(SecondCheckTest, LaterClaimGivesWayAndTheEarlierStays) {
  const std::wstring title = UniqueName();
  OwnWindow earlier(WindowClassName(), title, false);
  OwnWindow later(WindowClassName(), title, false);
  // The earlier launch stakes first; the later launch sees its claim and goes to it.
  EXPECT_FALSE(SecondCheck(title, {}, earlier.Handle()));
  EXPECT_TRUE(IsSettled(ReadMainWindowClaim(earlier.Handle())));

  OwnWindow::copydata_received = 0;
  EXPECT_TRUE(OffThisThread([&] { return SecondCheck(title, {"quillmor://later"}, later.Handle()); }));
  EXPECT_EQ(OwnWindow::copydata_received, 1) << "the later launch's link went to the earlier window";
  EXPECT_FALSE(IsSettled(ReadMainWindowClaim(later.Handle())));
}

TEST(SecondCheckTest, WindowWithoutAClaimIsLaterAndAnExemptLaunchSettlesAtOnce) {
  const std::wstring title = UniqueName();
  OwnWindow unclaimed(WindowClassName(), title, false);
  OwnWindow own(WindowClassName(), title, false);
  EXPECT_FALSE(OffThisThread([&] { return SecondCheck(title, {"quillmor://own"}, own.Handle()); }));
  EXPECT_TRUE(IsSettled(ReadMainWindowClaim(own.Handle())));

  OwnWindow exempt(WindowClassName(), title, false);
  EXPECT_FALSE(OffThisThread([&] { return SecondCheck(title, {"x", "--cm"}, exempt.Handle()); }));
  EXPECT_TRUE(IsSettled(ReadMainWindowClaim(exempt.Handle())));
}

// The window that the search finds first goes before it looks further, as the window of a
// launch that gives way may.
HWND vanishing_window = nullptr;
void* original_find_window_ex = nullptr;

HWND WINAPI FindWindowExThenDestroyIt(HWND parent, HWND after, const wchar_t* class_name,
                                      const wchar_t* title) {
  const HWND found = reinterpret_cast<decltype(&FindWindowExW)>(original_find_window_ex)(
      parent, after, class_name, title);
  if (found != nullptr && found == vanishing_window) DestroyWindow(found);
  return found;
}

TEST(SecondCheckTest, WindowThatGoesDuringTheSearchHidesNoneBehindIt) {
  const std::wstring title = UniqueName();
  OwnWindow earlier(WindowClassName(), title);
  OwnWindow own(WindowClassName(), title, false);
  vanishing_window = CreateWindowExW(0, WindowClassName(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                     200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(vanishing_window, nullptr);
  // First in the search, ahead of the earlier window.
  SetWindowPos(vanishing_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ImportPatch find("user32.dll", "FindWindowExW", reinterpret_cast<void*>(&FindWindowExThenDestroyIt));
  ASSERT_TRUE(find.Ok());
  original_find_window_ex = find.Original();

  EXPECT_TRUE(SecondCheck(title, {}, own.Handle())) << "the earlier window was not found";
  EXPECT_FALSE(IsWindow(vanishing_window)) << "the search never came to the window that goes";
  EXPECT_FALSE(IsSettled(ReadMainWindowClaim(own.Handle())));
}

// A window that is starting: its claim staked, then settled, then taking links once its UI
// rendered its first frame.
TEST(LinkHandOverTest, WaitsUntilTheWindowTakesLinks) {
  const std::wstring title = UniqueName();
  OwnWindow starting(WindowClassName(), title, false);
  WriteMainWindowClaim(starting.Handle(), ClaimValue(ClaimState::kStaked, 1));
  OwnWindow::copydata_received = 0;
  OwnWindow::probes_received = 0;
  std::atomic<bool> done{false};
  bool taken = false;
  std::thread launch([&] {
    RealLaunch real = BeginRealLaunch(title, {"quillmor://starting"});
    taken = RunUntilOwnWindow(real);
    done = true;
  });
  // Two probes each time: the launch found the window answering but not taking links, and
  // looked again.
  ASSERT_TRUE(PumpMessagesUntil([] { return OwnWindow::probes_received >= 2; }, kPeerBound));
  WriteMainWindowClaim(starting.Handle(), ClaimValue(ClaimState::kSettled, 1));
  const int settled_at = OwnWindow::probes_received;
  ASSERT_TRUE(PumpMessagesUntil([&] { return OwnWindow::probes_received >= settled_at + 2; }, kPeerBound));
  EXPECT_EQ(OwnWindow::copydata_received, 0) << "handed a link before its UI could take it";
  WriteMainWindowClaim(starting.Handle(), ClaimValue(ClaimState::kTakingLinks, 1));
  PumpMessagesUntil([&] { return done.load(); }, kPeerBoundAtMost);
  launch.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(OwnWindow::copydata_received, 1);
}

// The window's process as the hand-over sees it after the dispatch: another one, as when the
// window is gone and its handle names a window of another process.
std::atomic<bool> dispatched{false};
void* original_dispatch = nullptr;
void* original_get_window_thread_process_id = nullptr;

void RecordingDispatch(HWND window) {
  reinterpret_cast<void (*)(HWND)>(original_dispatch)(window);
  dispatched = true;
}

DWORD WINAPI OtherProcessAfterTheDispatch(HWND window, DWORD* process_id) {
  const DWORD thread = reinterpret_cast<decltype(&GetWindowThreadProcessId)>(
      original_get_window_thread_process_id)(window, process_id);
  if (dispatched && process_id != nullptr) *process_id += 4;
  return thread;
}

TEST(LinkHandOverTest, WindowThatNowBelongsToAnotherProcessDidNotTakeTheLaunch) {
  const std::wstring title = UniqueName();
  OwnWindow own(WindowClassName(), title);
  dispatched = false;
  ImportPatch dispatch("uni_links_desktop_plugin.dll", "DispatchToUniLinksDesktop",
                       reinterpret_cast<void*>(&RecordingDispatch));
  ImportPatch process_id("user32.dll", "GetWindowThreadProcessId",
                         reinterpret_cast<void*>(&OtherProcessAfterTheDispatch));
  ASSERT_TRUE(dispatch.Ok());
  ASSERT_TRUE(process_id.Ok());
  original_dispatch = dispatch.Original();
  original_get_window_thread_process_id = process_id.Original();

  EXPECT_FALSE(Activate(title, {"quillmor://elsewhere"}));
  EXPECT_TRUE(dispatched);
}

// How a main window of this system goes: closed as by its close button, torn down by its
// object, or destroyed by someone else.
enum class Closing { kCloseMessage, kTeardown, kDestroyWindow };

// Asks the search, at the moments a closing window passes through, whether it is still found.
class ClosingWindow : public Win32Window {
 public:
  explicit ClosingWindow(std::wstring title) : title(std::move(title)) {}

  std::wstring title;
  bool found_when_destroyed = false;  // at WM_DESTROY, before the base handles it
  bool found_in_on_closing = false;   // in the OnClosing of that close

 protected:
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam,
                        LPARAM lparam) noexcept override {
    if (message == WM_DESTROY) found_when_destroyed = FindRunningMainWindow(title) != nullptr;
    return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
  }
  void OnClosing() override {
    found_in_on_closing = FindRunningMainWindow(title) != nullptr;
    Win32Window::OnClosing();
  }
};

struct ClosingCase {
  const char* name;
  Closing how;
  bool found_when_destroyed;
};

void PrintTo(const ClosingCase& test_case, std::ostream* out) { *out << test_case.name; }

class ClosingMainWindowTest : public testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingMainWindowTest, IsNoLongerFoundOnceItStartsClosing) {
  ClosingWindow window(UniqueName());
  ASSERT_TRUE(window.Open(window.title, {10, 10}, {300, 200}, true));
  const HWND hwnd = window.Handle();
  ASSERT_EQ(FindRunningMainWindow(window.title), hwnd);

  switch (GetParam().how) {
    case Closing::kCloseMessage:
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      break;
    case Closing::kTeardown:
      window.Teardown();
      break;
    case Closing::kDestroyWindow:
      DestroyWindow(hwnd);
      break;
  }
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(window.found_when_destroyed, GetParam().found_when_destroyed);
  EXPECT_FALSE(window.found_in_on_closing);
}

INSTANTIATE_TEST_SUITE_P(
    Closings, ClosingMainWindowTest,
    testing::Values(ClosingCase{"CloseButton", Closing::kCloseMessage, false},
                    ClosingCase{"Teardown", Closing::kTeardown, false},
                    // Nothing told the window before its WM_DESTROY; its base marks it there.
                    ClosingCase{"DestroyedFromOutside", Closing::kDestroyWindow, true}),
    [](const testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

// Which of the two windows with the right class and title is made first, so that the
// foreign one is met first or last in the search.
class ForeignAndOwnWindowTest : public testing::TestWithParam<bool> {};

TEST_P(ForeignAndOwnWindowTest, SearchPassesOverTheForeignWindow) {
  const bool foreign_first = GetParam();
  const std::wstring title = UniqueName();
  RecordingFixture foreign;
  std::unique_ptr<OwnWindow> own;
  if (!foreign_first) own = std::make_unique<OwnWindow>(WindowClassName(), title);
  HWND foreign_window = foreign.StartWindow(title);
  ASSERT_NE(foreign_window, nullptr);
  if (foreign_first) own = std::make_unique<OwnWindow>(WindowClassName(), title);

  EXPECT_EQ(FindRunningMainWindow(title), own->Handle());
  OwnWindow::copydata_received = 0;
  EXPECT_TRUE(Activate(title, {"quillmor://connect/123"}));
  EXPECT_EQ(OwnWindow::copydata_received, 1);
  ASSERT_TRUE(WindowCaughtUp(foreign_window));
  EXPECT_TRUE(foreign.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Order, ForeignAndOwnWindowTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "ForeignFirst" : "OwnFirst";
                         });

// A second process of the same executable meets the first one's window, which meets the
// hand-over as `how` says (see instance_fixture.cpp), suspended when `suspended`.
struct HandOverCase {
  const char* name;
  const wchar_t* how;
  bool suspended;
  std::vector<std::wstring> arguments;
  DWORD exit_code;  // 1: the running window took the launch; 0: the launch goes on
  std::vector<std::string> record;
  bool waits_out_the_bound;  // the window never answers: the launch gives it the whole bound
};

void PrintTo(const HandOverCase& test_case, std::ostream* out) { *out << test_case.name; }

class HandOverTest : public testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverTest, SecondProcessOfTheSameExecutable) {
  const HandOverCase& test_case = GetParam();
  const std::wstring how = test_case.how;
  const std::wstring title = UniqueName();
  RecordingFixture running;
  HWND window = running.StartWindow(title, InstanceFixtureProgram(), how);
  ASSERT_NE(window, nullptr);
  std::unique_ptr<SuspendedProcess> hung;
  if (test_case.suspended) {
    hung = std::make_unique<SuspendedProcess>(running.Process()->ProcessId());
    ASSERT_TRUE(hung->Ok());
  }

  if (how == L"stall") {
    ASSERT_TRUE(running.WaitForLine("hung to the system"));
  }

  std::vector<std::wstring> arguments = {L"activate", title};
  arguments.insert(arguments.end(), test_case.arguments.begin(), test_case.arguments.end());
  const Clock::time_point start = Clock::now();
  ProcessResult second =
      RunProcess(InstanceFixtureOptions(InstanceFixtureProgram(), arguments), 2 * kPeerBound);
  const milliseconds took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  ASSERT_TRUE(second.started);
  EXPECT_FALSE(second.timed_out);
  EXPECT_EQ(second.exit_code, test_case.exit_code);
  if (test_case.waits_out_the_bound) {
    EXPECT_GE(took, kPeerBound - milliseconds(100)) << "a live window was not given its time";
    EXPECT_LT(took, kPeerBoundAtMost);
  } else if (how != L"stall") {
    // Bringing a window forward waits for nothing; a hand-over for what the window takes.
    EXPECT_LT(took, kAtOnce);
  }

  // Once the window's thread has caught up (or its process is gone), its record is complete.
  if (hung) hung->Resume();
  if (how == L"hang" || how == L"hang-after") {
    running.Process()->Kill();
  }
  if (how == L"close" || how == L"die" || how == L"hang" || how == L"hang-after") {
    running.Process()->Wait();
  } else {
    ASSERT_TRUE(WindowCaughtUp(window));
  }
  EXPECT_EQ(running.Lines(), test_case.record);
  if (how == L"take") {
    EXPECT_EQ(IsWindowVisible(window) != FALSE, test_case.record == std::vector<std::string>{"shown"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launches, HandOverTest,
    testing::Values(
        HandOverCase{"NoArgumentsRestoresTheWindow", L"take", false, {}, 1, {"shown"}, false},
        HandOverCase{"LinkIsForwarded", L"take", false, {L"quillmor://connect/123"}, 1, {"copydata"}, false},
        HandOverCase{"CmWithMoreCharactersIsForwarded", L"take", false, {L"--cm-peer"}, 1, {"copydata"}, false},
        HandOverCase{"CmLaterGoesOn", L"take", false, {L"x", L"--cm"}, 0, {}, false},
        HandOverCase{"InstallGoesOn", L"take", false, {L"--install"}, 0, {}, false},
        // Hung: brought forward without waiting for it; a link is not sent to it at all, so
        // that it does not arrive there as well once the window recovers.
        HandOverCase{"HungWindowIsBroughtForwardWithoutWaiting", L"take", true, {}, 1, {"shown"}, false},
        HandOverCase{"HungWindowIsNotGivenTheLink", L"take", true, {L"quillmor://connect/1"}, 0, {}, true},
        // A window the system already calls hung is still a live start: it gets its time.
        HandOverCase{"WindowTheSystemCallsHungIsGivenItsTime", L"stall", false, {L"quillmor://connect/7"}, 1,
                     {"hung to the system", "copydata"}, false},
        // The window took the message but cannot show the link: the launch goes on with it.
        HandOverCase{"WindowThatStartsClosingOnReceiptLeavesTheLinkToTheLaunch", L"close", false,
                     {L"quillmor://connect/2"}, 0, {"copydata"}, false},
        HandOverCase{"WindowWhoseProcessDiesOnReceiptLeavesTheLinkToTheLaunch", L"die", false,
                     {L"quillmor://connect/3"}, 0, {"copydata"}, false},
        // The dispatch never returns (the link plugin waits without bound): the launch still ends.
        HandOverCase{"WindowThatHangsOnReceiptLeavesTheLinkToTheLaunch", L"hang", false,
                     {L"quillmor://connect/4"}, 0, {"copydata"}, true},
        HandOverCase{"WindowThatHangsOnceItAnsweredLeavesTheLinkToTheLaunch", L"hang-after", false,
                     {L"quillmor://connect/6"}, 0, {"copydata"}, true},
        // A closing window is no running main window: no link, and nothing brought forward.
        HandOverCase{"ClosingWindowIsNotGivenTheLink", L"closing", false, {L"quillmor://connect/5"}, 0, {}, false},
        HandOverCase{"ClosingWindowIsNotBroughtForward", L"closing", false, {}, 0, {}, false}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

// Several running main windows of this executable, settled, started in order (the last on
// top): all but the one tried last start closing when they get the launch. A settled window
// stays, so a launch tries the top one, and once that is passed over, the next from the top.
struct TriedCase {
  const char* name;
  size_t windows;
  DWORD exit_code;
  bool taker_tried;
};

void PrintTo(const TriedCase& test_case, std::ostream* out) { *out << test_case.name; }

class TriedWindowsTest : public testing::TestWithParam<TriedCase> {};

TEST_P(TriedWindowsTest, LaunchTriesUpToTheLimitFromTheTop) {
  const TriedCase& test_case = GetParam();
  const std::wstring title = UniqueName();
  std::vector<size_t> order;
  for (size_t i = test_case.windows; i > 0; --i) order.push_back(i - 1);
  const size_t taker = order.back();
  std::vector<std::unique_ptr<RecordingFixture>> running;
  for (size_t i = 0; i < test_case.windows; ++i) {
    running.push_back(std::make_unique<RecordingFixture>());
    ASSERT_NE(running.back()->StartWindow(title, InstanceFixtureProgram(), i == taker ? L"take" : L"close"),
              nullptr);
  }

  ProcessResult second = RunProcess(
      InstanceFixtureOptions(InstanceFixtureProgram(), {L"activate", title, L"quillmor://tried"}));
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_code, test_case.exit_code);
  for (size_t position = 0; position < order.size(); ++position) {
    const size_t i = order[position];
    const bool tried = position < kMaxPeersTried;
    if (i == taker) {
      HWND taker_window =
          FindTopLevelWindows(WindowClassName(), title.c_str(), running[i]->Process()->ProcessId()).front();
      ASSERT_TRUE(WindowCaughtUp(taker_window));
      EXPECT_EQ(tried, test_case.taker_tried);
    } else if (tried) {
      running[i]->Process()->Wait();
    } else {
      ASSERT_TRUE(WindowCaughtUp(
          FindTopLevelWindows(WindowClassName(), title.c_str(), running[i]->Process()->ProcessId()).front()));
    }
    EXPECT_EQ(running[i]->Lines(), tried ? std::vector<std::string>{"copydata"} : std::vector<std::string>{})
        << "window " << i << ", tried " << position + 1 << "th";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TriedWindowsTest,
    testing::Values(TriedCase{"FourthWindowTakesIt", 4, 1, true},
                    TriedCase{"FifthWindowIsNotTried", 5, 0, false}),
    [](const testing::TestParamInfo<TriedCase>& info) { return info.param.name; });

// Whether another process could take the application's first launch lock now.
bool LaunchLockIsFree(const std::wstring& application_name) {
  UniqueKernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, LaunchLockName(application_name).c_str()));
  if (!mutex) return GetLastError() == ERROR_FILE_NOT_FOUND;
  const DWORD waited = WaitForSingleObject(mutex.Get(), 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex.Get());
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

TEST(HandOverLockTest, OtherLaunchesNeedNotWaitWhileALaunchWaitsOnTheWindow) {
  const std::wstring title = UniqueName();
  RecordingFixture running;
  ASSERT_NE(running.StartWindow(title, InstanceFixtureProgram(), L"hang"), nullptr);
  ChildProcess second(InstanceFixtureOptions(InstanceFixtureProgram(), {L"activate", title, L"quillmor://x"}));
  ASSERT_TRUE(second.Started());
  // The window took the dispatch and hangs in it: the launch waits on the window.
  ASSERT_TRUE(running.WaitForLine("copydata"));
  EXPECT_TRUE(second.IsRunning());
  EXPECT_TRUE(LaunchLockIsFree(title)) << "the launch lock is kept while waiting on the window";
  running.Process()->Kill();
  ProcessResult result = second.Wait();
  EXPECT_EQ(result.exit_code, 0u) << "a window that died in the dispatch did not take it";
}

// The same program file under another path is another executable image unless it is the
// same file: a copy is not, the file reached through another drive letter is (under Wine the
// outcome only, see the top of this file).
struct OtherPathCase {
  const char* name;
  bool same_file;  // through another drive letter; otherwise a copy of it
  const wchar_t* copy_name;
};

void PrintTo(const OtherPathCase& test_case, std::ostream* out) { *out << test_case.name; }

// The path of a file on drive C: through the drive that Wine maps to the Unix root, "Z:":
// another letter for the same file. Empty outside Wine.
std::wstring ThroughTheUnixRootDrive(const std::wstring& path) {
  using UnixFileName = char*(CDECL*)(const wchar_t*);
  auto unix_file_name = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_file_name == nullptr) return std::wstring();
  char* unix_path = unix_file_name(path.c_str());
  if (unix_path == nullptr) return std::wstring();
  std::wstring through_root = L"Z:";
  for (const char* c = unix_path; *c != '\0'; ++c) through_root += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  HeapFree(GetProcessHeap(), 0, unix_path);
  return through_root;
}

class OtherPathTest : public testing::TestWithParam<OtherPathCase> {};

TEST_P(OtherPathTest, OnlyTheSameFileIsTheSameExecutable) {
  const OtherPathCase& test_case = GetParam();
  const std::wstring title = UniqueName();
  RecordingFixture running;
  std::wstring running_program = InstanceFixtureProgram();
  std::wstring second_program = running.folder.PathOf(test_case.copy_name);
  ASSERT_TRUE(running.folder.CopyFileIn(InstanceFixtureProgram(), test_case.copy_name));
  if (test_case.same_file) {
    // The running window's process started through Z:, the launch through C:.
    running_program = ThroughTheUnixRootDrive(second_program);
    ASSERT_FALSE(running_program.empty());
    ASSERT_NE(second_program.substr(0, 2), running_program.substr(0, 2));
  }
  HWND window = running.StartWindow(title, running_program);
  ASSERT_NE(window, nullptr);

  ProcessResult second =
      RunProcess(InstanceFixtureOptions(second_program, {L"activate", title, L"quillmor://x"}));
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_code, test_case.same_file ? 1u : 0u);
  ASSERT_TRUE(WindowCaughtUp(window));
  EXPECT_EQ(running.Lines(), test_case.same_file ? std::vector<std::string>{"copydata"}
                                                 : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OtherPathTest,
    testing::Values(OtherPathCase{"CopyWithTheSameFileName", false, L"single_instance_fixture.exe"},
                    OtherPathCase{"CopyWithAnotherFileName", false, L"impostor.exe"},
                    OtherPathCase{"SameFileThroughAnotherDriveLetter", true, L"fixture.exe"}),
    [](const testing::TestParamInfo<OtherPathCase>& info) { return info.param.name; });

// Another path of this program's own file, or of a copy of it, as a peer's image path.
enum class PeerPath { kShortName, kThroughAParentFolder, kOtherLetterCase, kCopy };

struct PeerPathCase {
  const char* name;
  PeerPath path;
  bool same_executable;
};

void PrintTo(const PeerPathCase& test_case, std::ostream* out) { *out << test_case.name; }

class PeerPathTest : public testing::TestWithParam<PeerPathCase> {};

TEST_P(PeerPathTest, TheFileDecidesNotTheTextOfItsPath) {
  const std::wstring own_path = ProcessImagePath(GetCurrentProcess());
  ASSERT_FALSE(own_path.empty());
  const size_t last_separator = own_path.rfind(L'\\');
  std::wstring peer_path;
  TempFolder folder;
  switch (GetParam().path) {
    case PeerPath::kShortName: {
      wchar_t short_path[MAX_PATH] = {};
      ASSERT_GT(GetShortPathNameW(own_path.c_str(), short_path, MAX_PATH), 0u);
      peer_path = short_path;
      break;
    }
    case PeerPath::kThroughAParentFolder: {
      const size_t folder_start = own_path.rfind(L'\\', last_separator - 1);
      peer_path = own_path.substr(0, last_separator) + L"\\..\\" +
                  own_path.substr(folder_start + 1);
      break;
    }
    case PeerPath::kOtherLetterCase:
      peer_path = own_path;
      for (wchar_t& c : peer_path) c = static_cast<wchar_t>(towupper(c));
      break;
    case PeerPath::kCopy:
      ASSERT_TRUE(folder.CopyFileIn(own_path, own_path.substr(last_separator + 1)));
      peer_path = folder.PathOf(own_path.substr(last_separator + 1));
      break;
  }
  ASSERT_NE(peer_path, own_path);
  OwnWindow own(WindowClassName(), UniqueName());
  const auto image_path = [&](HANDLE process) {
    return process == GetCurrentProcess() ? own_path : peer_path;
  };
  EXPECT_EQ(IsWindowOfThisExecutable(own.Handle(), image_path), GetParam().same_executable)
      << WideToUtf8Text(peer_path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PeerPathTest,
    testing::Values(PeerPathCase{"ShortName", PeerPath::kShortName, true},
                    PeerPathCase{"ThroughAParentFolder", PeerPath::kThroughAParentFolder, true},
                    PeerPathCase{"OtherLetterCase", PeerPath::kOtherLetterCase, true},
                    PeerPathCase{"CopyOfTheFile", PeerPath::kCopy, false}),
    [](const testing::TestParamInfo<PeerPathCase>& info) { return info.param.name; });

TEST(RunningMainWindowTest, ImagePathsInAnotherLetterCaseAreTheSameExecutable) {
  const std::wstring title = UniqueName();
  RecordingFixture running;
  HWND window = running.StartWindow(title);
  ASSERT_NE(window, nullptr);
  std::wstring program = InstanceFixtureProgram();
  for (wchar_t& c : program) c = static_cast<wchar_t>(towupper(c));

  ProcessResult second =
      RunProcess(InstanceFixtureOptions(program, {L"activate", title, L"quillmor://x"}));
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_code, 1u);
  ASSERT_TRUE(WindowCaughtUp(window));
  EXPECT_EQ(running.Lines(), std::vector<std::string>{"copydata"});
}

}  // namespace
