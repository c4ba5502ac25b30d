#include "launcher/single_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/launcher/instance_fixture_client.h"
#include "tests/launcher/suspended_process.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "window/closing_mark.h"
#include "window/win32_window.h"
#include "window/window_class.h"

namespace {

struct ExemptionCase {
  const char* name;
  std::vector<std::string> arguments;
  bool exempt;
};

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

// A top-level window of this test process, so of this executable image.
class OwnWindow {
 public:
  OwnWindow(const wchar_t* class_name, const std::wstring& title) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &OwnWindow::Procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassExW(&window_class);  // a second window reuses the class
    window = CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, window_class.hInstance, nullptr);
  }
  ~OwnWindow() { DestroyWindow(window); }
  HWND Handle() const { return window; }

  static int copydata_received;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
      ++copydata_received;
      return TRUE;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  HWND window = nullptr;
};

int OwnWindow::copydata_received = 0;

// The single-instance check of a launch of this process with these arguments. It runs on
// a thread of its own while this one serves its windows, as another process's would.
bool Activate(const std::wstring& title, const std::vector<std::string>& arguments) {
  std::atomic<bool> done{false};
  bool taken_over = false;
  std::thread launch([&] {
    LaunchLock lock = AcquireLaunchLock(title, arguments);
    taken_over = ActivateRunningInstance(title, arguments, lock);
    done = true;
  });
  PumpMessagesUntil([&] { return done.load(); }, std::chrono::seconds(30));
  launch.join();
  return taken_over;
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
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(foreign.Lines().empty());
}

TEST(RunningMainWindowTest, MarkedWindowIsPassedOverAndSoIsOneAlreadyTried) {
  const std::wstring title = UniqueName();
  OwnWindow first(WindowClassName(), title);
  OwnWindow second(WindowClassName(), title);
  const HWND found = FindRunningMainWindow(title);
  ASSERT_NE(found, nullptr);
  const HWND other = found == first.Handle() ? second.Handle() : first.Handle();
  EXPECT_EQ(FindRunningMainWindow(title, {found}), other);
  EXPECT_EQ(FindRunningMainWindow(title, {found, other}), nullptr);

  MarkWindowClosing(found);
  EXPECT_TRUE(IsWindowMarkedClosing(found));
  EXPECT_EQ(FindRunningMainWindow(title), other);
  MarkWindowClosing(other);
  EXPECT_EQ(FindRunningMainWindow(title), nullptr);
  RemoveClosingMark(other);
  EXPECT_EQ(FindRunningMainWindow(title), other);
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
  ASSERT_NE(foreign.StartWindow(title), nullptr);
  if (foreign_first) own = std::make_unique<OwnWindow>(WindowClassName(), title);

  EXPECT_EQ(FindRunningMainWindow(title), own->Handle());
  OwnWindow::copydata_received = 0;
  EXPECT_TRUE(Activate(title, {"quillmor://connect/123"}));
  EXPECT_EQ(OwnWindow::copydata_received, 1);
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
};

// A hand-over waits for the running window at three steps at most, each bounded.
const std::chrono::milliseconds kHandOverBound{3 * kPeerAnswerMilliseconds + 3000};

class HandOverTest : public testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverTest, SecondProcessOfTheSameExecutable) {
  const HandOverCase& test_case = GetParam();
  const std::wstring title = UniqueName();
  RecordingFixture running;
  HWND window = running.StartWindow(title, InstanceFixtureProgram(), test_case.how);
  ASSERT_NE(window, nullptr);
  std::unique_ptr<SuspendedProcess> hung;
  if (test_case.suspended) {
    hung = std::make_unique<SuspendedProcess>(running.Process()->ProcessId());
    ASSERT_TRUE(hung->Ok());
  }

  std::vector<std::wstring> arguments = {L"activate", title};
  arguments.insert(arguments.end(), test_case.arguments.begin(), test_case.arguments.end());
  const auto start = std::chrono::steady_clock::now();
  ProcessResult second = RunProcess(InstanceFixtureOptions(InstanceFixtureProgram(), arguments));
  ASSERT_TRUE(second.started);
  // Bringing a window forward waits for nothing; a hand-over for a bounded time.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            test_case.arguments.empty() ? std::chrono::milliseconds(kPeerAnswerMilliseconds)
                                        : kHandOverBound);
  EXPECT_EQ(second.exit_code, test_case.exit_code);

  if (hung) hung->Resume();
  // The window shows once its thread gets to it.
  if (!test_case.record.empty()) {
    EXPECT_TRUE(running.WaitForLine(test_case.record.back()));
  }
  Sleep(200);
  EXPECT_EQ(running.Lines(), test_case.record);
  if (std::wstring(test_case.how) == L"take") {
    EXPECT_EQ(IsWindowVisible(window) != FALSE, test_case.record == std::vector<std::string>{"shown"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launches, HandOverTest,
    testing::Values(
        HandOverCase{"NoArgumentsRestoresTheWindow", L"take", false, {}, 1, {"shown"}},
        HandOverCase{"LinkIsForwarded", L"take", false, {L"quillmor://connect/123"}, 1, {"copydata"}},
        HandOverCase{"CmWithMoreCharactersIsForwarded", L"take", false, {L"--cm-peer"}, 1, {"copydata"}},
        HandOverCase{"CmLaterGoesOn", L"take", false, {L"x", L"--cm"}, 0, {}},
        HandOverCase{"InstallGoesOn", L"take", false, {L"--install"}, 0, {}},
        // Hung: brought forward without waiting for it; a link is not sent to it at all.
        HandOverCase{"HungWindowIsBroughtForwardWithoutWaiting", L"take", true, {}, 1, {"shown"}},
        HandOverCase{"HungWindowIsNotGivenTheLink", L"take", true, {L"quillmor://connect/1"}, 0, {}},
        // The window took the message but cannot show the link: the launch goes on with it.
        HandOverCase{"WindowThatStartsClosingOnReceiptLeavesTheLinkToTheLaunch", L"close", false,
                     {L"quillmor://connect/2"}, 0, {"copydata"}},
        HandOverCase{"WindowWhoseProcessDiesOnReceiptLeavesTheLinkToTheLaunch", L"die", false,
                     {L"quillmor://connect/3"}, 0, {"copydata"}},
        HandOverCase{"WindowThatHangsOnReceiptLeavesTheLinkToTheLaunch", L"hang", false,
                     {L"quillmor://connect/4"}, 0, {"copydata"}},
        // A closing window is no running main window: no link, and nothing brought forward.
        HandOverCase{"ClosingWindowIsNotGivenTheLink", L"closing", false, {L"quillmor://connect/5"}, 0, {}},
        HandOverCase{"ClosingWindowIsNotBroughtForward", L"closing", false, {}, 0, {}}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

// The same program file under another path is another executable image.
struct OtherImageCase {
  const char* name;
  const wchar_t* copy_name;
};

class OtherImageTest : public testing::TestWithParam<OtherImageCase> {};

TEST_P(OtherImageTest, CopyOfTheExecutableIsHandedNothing) {
  const std::wstring title = UniqueName();
  RecordingFixture running;
  ASSERT_NE(running.StartWindow(title), nullptr);
  ASSERT_TRUE(running.folder.CopyFileIn(InstanceFixtureProgram(), GetParam().copy_name));

  ProcessResult second = RunProcess(InstanceFixtureOptions(
      running.folder.PathOf(GetParam().copy_name), {L"activate", title, L"quillmor://x"}));
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_code, 0u);
  EXPECT_TRUE(running.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Copies, OtherImageTest,
    testing::Values(OtherImageCase{"SameFileNameElsewhere", L"single_instance_fixture.exe"},
                    OtherImageCase{"OtherFileName", L"impostor.exe"}),
    [](const testing::TestParamInfo<OtherImageCase>& info) { return info.param.name; });

// Windows may report an image path in the letter case it was started with; Wine reports the
// file's own, so under Wine this guards the outcome only.
TEST(RunningMainWindowTest, ImagePathsCompareWithoutLetterCase) {
  const std::wstring title = UniqueName();
  RecordingFixture running;
  ASSERT_NE(running.StartWindow(title), nullptr);
  std::wstring program = InstanceFixtureProgram();
  for (wchar_t& c : program) c = static_cast<wchar_t>(towupper(c));

  ProcessResult second =
      RunProcess(InstanceFixtureOptions(program, {L"activate", title, L"quillmor://x"}));
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_code, 1u);
  EXPECT_EQ(running.Lines(), std::vector<std::string>{"copydata"});
}

}  // namespace
