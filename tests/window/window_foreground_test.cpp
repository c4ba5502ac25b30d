// Cases that move the foreground window or the keyboard focus, which the whole display
// shares: they run one at a time.
#include "window/win32_window.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/window/recording_window.h"
#include "win32/owned_handles.h"
#include "window/bring_forward_request.h"

namespace {

constexpr wchar_t kForegroundRequest[] = L"SET_FOREGROUND_WINDOW";

// Writes the value to both copies of the environment: the C runtime's own table, read by _wgetenv,
// and the Win32 process block, which SetEnvironmentVariableW changes without touching the
// runtime's table. A failed ASSERT leaves only this helper, not the test that called it.
void SetForegroundRequest(const wchar_t* value) {
  ASSERT_EQ(0, _wputenv_s(kForegroundRequest, value));
  ASSERT_TRUE(SetEnvironmentVariableW(kForegroundRequest, value));
}

// Returns an empty string both for an unset variable and for a value that does not fit. In the
// second case the call returns the size it needs, terminator included, so a 64-character value
// gives 65 and is turned away.
std::wstring EnvironmentValue(const wchar_t* name) {
  wchar_t value[64];
  DWORD length = GetEnvironmentVariableW(name, value, 64);
  return length == 0 || length >= 64 ? std::wstring() : std::wstring(value, length);
}

// Whether a child process started now inherits the variable.
bool ChildInherits(const wchar_t* name) {
  wchar_t own_path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, own_path, MAX_PATH);
  std::wstring folder(own_path, length);
  // Keeps the trailing backslash, so the probe's name can be appended directly: "C:\t\x.exe"
  // becomes "C:\t\".
  folder.resize(folder.find_last_of(L'\\') + 1);
  std::wstring program = folder + L"window_environment_probe.exe";
  // The quotes keep a program path with blanks in it as one argument, so that the variable's name
  // stays the probe's first real argument.
  std::wstring command_line = L"\"" + program + L"\" " + name;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, hence the mutable data(). The null environment
  // pointer hands the child this process's Win32 block, which is the inheritance being asked
  // about.
  EXPECT_TRUE(CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                             nullptr, nullptr, &startup, &process));
  UniqueKernelHandle process_handle(process.hProcess);
  UniqueKernelHandle thread_handle(process.hThread);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 20000));
  // Starts at 2, which counts as no answer, so a failed GetExitCodeProcess is reported by the
  // expectation below. Only an exit code of 1 means the probe saw the variable.
  DWORD exit_code = 2;
  GetExitCodeProcess(process.hProcess, &exit_code);
  EXPECT_NE(2u, exit_code);
  return exit_code == 1;
}

// Whether the window was activated, as coming to the foreground does. Asked of the
// window's own record: the display's foreground is shared with every other test program
// running at the same time, which may take it a moment later.
bool WasActivated(const RecordingWindow& window) {
  for (UINT message : window.Messages()) {
    if (message == WM_ACTIVATE) return true;
  }
  return false;
}

// The variable is the process's: every case sets it and removes it again.
class ForegroundRequestTest : public testing::Test {
 protected:
  // Runs after a failed assertion too, so no value leaks into the next case. Both copies are
  // cleared, and the results are ignored because the window may already have removed the variable.
  void TearDown() override {
    _wputenv_s(kForegroundRequest, L"");
    SetEnvironmentVariableW(kForegroundRequest, nullptr);
  }
};

TEST_F(ForegroundRequestTest, OneBringsTheFirstWindowForwardAndIsThenGone) {
  SetForegroundRequest(L"1");
  RecordingWindow first;
  ASSERT_TRUE(first.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_TRUE(WasActivated(first));

  EXPECT_EQ(nullptr, _wgetenv(kForegroundRequest));
  // With no buffer the call returns the size needed, terminator included. Even an empty value
  // would give 1, so 0 means the variable is gone.
  EXPECT_EQ(0u, GetEnvironmentVariableW(kForegroundRequest, nullptr, 0));
  EXPECT_FALSE(ChildInherits(kForegroundRequest));

  // Opened while the first window still exists and with the variable not set again, which shows
  // that one request serves one window.
  RecordingWindow second;
  ASSERT_TRUE(second.Open(TestWindowTitle() + L" second", kTestOrigin, kTestSize, true));
  EXPECT_FALSE(WasActivated(second));
}

struct OtherValueCase {
  const char* name;
  const wchar_t* value;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const OtherValueCase& test_case, std::ostream* out) { *out << test_case.name; }

// Near misses of "1": a prefix comparison would accept "11" and a numeric parse would accept " 1",
// so these rows pin an exact match.
const OtherValueCase kOtherValues[] = {
    {"True", L"true"}, {"Eleven", L"11"}, {"Zero", L"0"}, {"LeadingBlank", L" 1"},
};

class OtherForegroundValueTest : public ForegroundRequestTest,
                                 public testing::WithParamInterface<OtherValueCase> {};

TEST_P(OtherForegroundValueTest, IsLeftAlone) {
  const wchar_t* value = GetParam().value;
  SetForegroundRequest(value);
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_FALSE(WasActivated(window));
  // Asking the shared foreground is sound in this direction: another program taking it cannot make
  // the expectation fail.
  EXPECT_NE(window.Handle(), GetForegroundWindow());
  EXPECT_EQ(std::wstring(value), EnvironmentValue(kForegroundRequest));
  EXPECT_TRUE(ChildInherits(kForegroundRequest));
}

INSTANTIATE_TEST_SUITE_P(Values, OtherForegroundValueTest, testing::ValuesIn(kOtherValues),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Content ----

// A child window to host, created under a scratch parent as a view would be.
class ContentTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
    // A WS_CHILD window cannot be created without a parent, so this unshown popup holds the
    // content until a case attaches it.
    scratch_parent.Reset(CreateWindowExW(0, L"STATIC", L"scratch", WS_POPUP, 0, 0, 50, 50,
                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(scratch_parent);
    content = CreateWindowExW(0, L"STATIC", L"content", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                              scratch_parent.Get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, content);
  }

  void ExpectContentFillsClientArea() {
    // A client rectangle starts at 0,0, so the comparison holds only if the content's rectangle is
    // in its parent's client coordinates.
    RECT client{};
    GetClientRect(window.Handle(), &client);
    RECT placed = RectInParent(content);
    EXPECT_EQ(client.left, placed.left);
    EXPECT_EQ(client.top, placed.top);
    EXPECT_EQ(client.right, placed.right);
    EXPECT_EQ(client.bottom, placed.bottom);
  }

  // Members are destroyed in reverse order, the recording window before the scratch parent. The
  // content goes with whichever of them is its parent by then.
  UniqueWindow scratch_parent;
  RecordingWindow window;
  HWND content = nullptr;  // destroyed with its parent
};

TEST_F(ContentTest, AttachContentReparentsAndFillsTheClientAreaOfAHiddenWindowLeftInactive) {
  window.AttachContent(content);
  EXPECT_EQ(window.Handle(), GetParent(content));
  ExpectContentFillsClientArea();
  EXPECT_FALSE(WasActivated(window));
  EXPECT_NE(content, GetFocus());
}

TEST_F(ContentTest, AttachContentFocusesTheContentOfTheActiveWindowAtOnce) {
  // The window becomes active before there is any content, so that activation cannot move the
  // focus to it; attaching has to do so itself.
  ShowWindow(window.Handle(), SW_SHOW);
  ASSERT_EQ(window.Handle(), GetActiveWindow());
  window.AttachContent(content);
  EXPECT_EQ(content, GetFocus());
}

TEST_F(ContentTest, ContentFollowsResizeMinimiseAndRestore) {
  window.AttachContent(content);
  // 640 x 480 is the outer size, frame included, so the content is compared with the measured
  // client area and not with these numbers.
  SetWindowPos(window.Handle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectContentFillsClientArea();

  ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
  ShowWindow(window.Handle(), SW_SHOWMINNOACTIVE);
  RECT minimised = RectInParent(content);
  EXPECT_EQ(0, minimised.right - minimised.left);
  EXPECT_EQ(0, minimised.bottom - minimised.top);

  ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
  ExpectContentFillsClientArea();
  // The check above would also pass if client area and content were both still empty, so the width
  // is checked on its own.
  RECT restored = RectInParent(content);
  EXPECT_GT(restored.right - restored.left, 0);
}

TEST_F(ContentTest, ActivationEitherWayFocusesTheContent) {
  window.AttachContent(content);
  for (WPARAM state : {WA_ACTIVE, WA_INACTIVE}) {
    SCOPED_TRACE(state);
    // Drops the focus before each round; otherwise the WA_INACTIVE round would pass on the focus
    // left by the WA_ACTIVE one.
    SetFocus(nullptr);
    ASSERT_NE(content, GetFocus());
    EXPECT_EQ(0, SendMessageW(window.Handle(), WM_ACTIVATE, state, 0));
    EXPECT_EQ(content, GetFocus());
  }
}

// How the user left a main window before a launch asked it to come forward.
enum class LeftAs { kHidden, kNormal, kMaximised, kMinimised, kMinimisedFromMaximised };

struct BringForwardCase {
  const char* name;
  LeftAs left;
  bool maximised_after;
  bool activated;  // it was not the active window before
};

void PrintTo(const BringForwardCase& test_case, std::ostream* out) { *out << test_case.name; }

class BringForwardRequestTest : public testing::TestWithParam<BringForwardCase> {};

// The window acts on the request itself, in its own process: no launch needs a right to
// restore it, which a launch at a lower integrity than an elevated window lacks.
TEST_P(BringForwardRequestTest, WindowComesForwardAsItWas) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  const HWND hwnd = window.Handle();
  const LeftAs left = GetParam().left;
  // The steps build on each other: kMinimisedFromMaximised runs all three, normal, maximise,
  // minimise, so that Windows remembers the maximised state to go back to.
  if (left != LeftAs::kHidden) ShowWindow(hwnd, SW_SHOWNORMAL);
  if (left == LeftAs::kMaximised || left == LeftAs::kMinimisedFromMaximised) ShowWindow(hwnd, SW_MAXIMIZE);
  if (left == LeftAs::kMinimised || left == LeftAs::kMinimisedFromMaximised) ShowWindow(hwnd, SW_MINIMIZE);
  RECT before{};
  GetWindowRect(hwnd, &before);
  // Showing the window above activated it already. Without clearing the record, kNormal would find
  // that earlier WM_ACTIVATE and report true where false is expected.
  window.calls.clear();

  // No messages are pumped between this call and the checks, so the request must have taken effect
  // by the time it returns.
  RequestBringForward(hwnd);

  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(IsZoomed(hwnd) != FALSE, GetParam().maximised_after);
  EXPECT_EQ(WasActivated(window), GetParam().activated);
  // Only here is the earlier rectangle a fair measure: for a minimised window it describes the
  // minimised placement, which coming forward is meant to change.
  if (left == LeftAs::kNormal) {
    RECT after{};
    GetWindowRect(hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << "a normal window stays where it is";
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, BringForwardRequestTest,
    testing::Values(BringForwardCase{"HiddenIsShown", LeftAs::kHidden, false, true},
                    BringForwardCase{"NormalStaysAsItIs", LeftAs::kNormal, false, false},
                    BringForwardCase{"MaximisedStaysMaximised", LeftAs::kMaximised, true, false},
                    BringForwardCase{"MinimisedIsRestored", LeftAs::kMinimised, false, true},
                    BringForwardCase{"MinimisedFromMaximisedIsMaximisedAgain",
                                     LeftAs::kMinimisedFromMaximised, true, true}),
    [](const testing::TestParamInfo<BringForwardCase>& info) { return info.param.name; });

}  // namespace
