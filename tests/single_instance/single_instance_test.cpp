/*
 * Checks how a launch finds a window that is already running and hands its arguments to it, and
 * which launches are exempt. The exemption cases call the argument check directly. The window
 * cases set up candidates, either through OwnWindow in this process or through RecordingFixture in
 * a child process, and then compare what search and activation return with what the windows
 * received. The hand-over cases start a further process and read its exit code beside the lines
 * the first one recorded. A title from UniqueName() ties the windows of a test to its search, so
 * it has to be made before them.
 */
#include "launcher/single_instance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/single_instance/instance_fixture_client.h"
#include "tests/support/child_process.h"
#include "window/window_class.h"

namespace {

struct ExemptionCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and use only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;
  bool exempt;
};

class ExemptionTest : public testing::TestWithParam<ExemptionCase> {};

// The option has to equal a whole argument: "--cm" after a link exempts, while "--cm-peer", "--CM"
// and " --cm" do not. Its position makes no difference, as "install_between" shows.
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
    // All classes registered here share this one procedure, so the counter works for whichever
    // class name a test passes.
    window_class.lpfnWndProc = &OwnWindow::Procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassExW(&window_class);  // a second window reuses the class
    // The style lacks WS_VISIBLE, so the window stays hidden, yet it is a top-level window that a
    // search by class and title can meet. On failure the handle is null, which the first test
    // asserts against.
    window_ = CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, window_class.hInstance, nullptr);
  }
  // Windows lets only the creating thread destroy a window, so the object must end on the thread
  // that made it.
  ~OwnWindow() { DestroyWindow(window_); }
  HWND Handle() const { return window_; }

  // Static because the window procedure is a plain callback without an object. The count is
  // therefore shared by all OwnWindow objects and has to be set to zero before a test relies on
  // it.
  static int copydata_received;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // A message sent from the window's own thread calls this procedure directly, so a test can
    // read the count right after the activation without pumping messages. TRUE tells the sender
    // that the data was taken.
    if (message == WM_COPYDATA) {
      ++copydata_received;
      return TRUE;
    }
    // Creation depends on this call too: the default handling of WM_NCCREATE stores the title and
    // returns TRUE, and without that CreateWindowExW would fail.
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  HWND window_ = nullptr;
};

int OwnWindow::copydata_received = 0;

TEST(RunningMainWindowTest, WindowOfThisExecutableIsFound) {
  const std::wstring title = UniqueName();
  OwnWindow own(WindowClassName(), title);
  ASSERT_NE(own.Handle(), nullptr);
  EXPECT_TRUE(IsWindowOfThisExecutable(own.Handle()));
  EXPECT_EQ(FindRunningMainWindow(title), own.Handle());
}

// Each of the four windows misses by one property. With the title "abc" they would be "abc" under
// another class, "abc - Connection Manager", "abc - Install" and "ab", so neither a longer nor a
// shorter title may match.
TEST(RunningMainWindowTest, OnlyTheClassAndTheExactTitleAreFound) {
  const std::wstring title = UniqueName();
  OwnWindow other_class(L"QUILLMOR_TEST_OTHER_CLASS", title);
  OwnWindow connection_manager(WindowClassName(), title + L" - Connection Manager");
  OwnWindow installer(WindowClassName(), title + L" - Install");
  OwnWindow prefix(WindowClassName(), title.substr(0, title.size() - 1));
  EXPECT_EQ(FindRunningMainWindow(title), nullptr);
  EXPECT_FALSE(ActivateRunningInstance(title, {}));
}

TEST(RunningMainWindowTest, WindowOfAnotherExecutableIsHandedNothing) {
  const std::wstring title = UniqueName();
  RecordingFixture foreign;
  HWND window = foreign.StartWindow(title);
  ASSERT_NE(window, nullptr);

  EXPECT_FALSE(IsWindowOfThisExecutable(window));
  EXPECT_EQ(FindRunningMainWindow(title), nullptr);
  // Both ways of activating are tried, without arguments and with a link. The window must then
  // still be hidden and its process must have recorded nothing, so a false result cannot hide a
  // message that was sent anyway.
  EXPECT_FALSE(ActivateRunningInstance(title, {}));
  EXPECT_FALSE(ActivateRunningInstance(title, {"quillmor://connect/secret"}));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(foreign.Lines().empty());
}

// Which of the two windows with the right class and title is made first, so that the
// foreign one is met first or last in the search.
class ForeignAndOwnWindowTest : public testing::TestWithParam<bool> {};

TEST_P(ForeignAndOwnWindowTest, SearchPassesOverTheForeignWindow) {
  const bool foreign_first = GetParam();
  const std::wstring title = UniqueName();
  RecordingFixture foreign;
  // Held by pointer because the parameter decides whether this window is made before or after the
  // foreign one.
  std::unique_ptr<OwnWindow> own;
  if (!foreign_first) own = std::make_unique<OwnWindow>(WindowClassName(), title);
  ASSERT_NE(foreign.StartWindow(title), nullptr);
  if (foreign_first) own = std::make_unique<OwnWindow>(WindowClassName(), title);

  EXPECT_EQ(FindRunningMainWindow(title), own->Handle());
  // Earlier tests in the same process may have raised the shared count.
  OwnWindow::copydata_received = 0;
  EXPECT_TRUE(ActivateRunningInstance(title, {"quillmor://connect/123"}));
  EXPECT_EQ(OwnWindow::copydata_received, 1);
  EXPECT_TRUE(foreign.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Order, ForeignAndOwnWindowTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           // testing::Bool() gives false and then true, so the names are OwnFirst
                           // and ForeignFirst.
                           return info.param ? "ForeignFirst" : "OwnFirst";
                         });

// A second process of the same executable meets the first one's window.
struct HandOverCase {
  const char* name;
  std::vector<std::wstring> arguments;
  DWORD exit_code;  // 1: the running window took the launch
  // The complete list of lines expected from the running process; it is empty when the second
  // launch goes on by itself.
  std::vector<std::string> record;
};

class HandOverTest : public testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverTest, SecondProcessOfTheSameExecutable) {
  const std::wstring title = UniqueName();
  RecordingFixture running;
  HWND window = running.StartWindow(title);
  ASSERT_NE(window, nullptr);

  // The second process gets the mode word, then the title to look for, then the arguments of the
  // case, for example: activate, title, x, --cm.
  std::vector<std::wstring> arguments = {L"activate", title};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  ProcessResult second = RunProcess(InstanceFixtureOptions(InstanceFixtureProgram(), arguments));
  // Stops here if the process did not start, since its exit code would then mean nothing.
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_code, GetParam().exit_code);
  EXPECT_EQ(running.Lines(), GetParam().record);
  // Only the launch without arguments may show the window; a forwarded link has to leave it
  // hidden. The comparison with FALSE turns the BOOL into a bool, as any nonzero value counts as
  // visible.
  EXPECT_EQ(IsWindowVisible(window) != FALSE, GetParam().record == std::vector<std::string>{"shown"});
}

INSTANTIATE_TEST_SUITE_P(
    Launches, HandOverTest,
    testing::Values(HandOverCase{"NoArgumentsRestoresTheWindow", {}, 1, {"shown"}},
                    HandOverCase{"LinkIsForwarded", {L"quillmor://connect/123"}, 1, {"copydata"}},
                    HandOverCase{"CmWithMoreCharactersIsForwarded", {L"--cm-peer"}, 1, {"copydata"}},
                    HandOverCase{"CmLaterGoesOn", {L"x", L"--cm"}, 0, {}},
                    HandOverCase{"InstallGoesOn", {L"--install"}, 0, {}}),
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
  // The copy must exist before it can be started. In the case with the same file name only the
  // folder differs, which shows that comparing file names alone would not be enough.
  ASSERT_TRUE(running.folder.CopyFileIn(InstanceFixtureProgram(), GetParam().copy_name));

  ProcessResult second = RunProcess(InstanceFixtureOptions(
      running.folder.PathOf(GetParam().copy_name), {L"activate", title, L"quillmor://x"}));
  ASSERT_TRUE(second.started);
  // Zero means the launch was not taken over, although class and title fit.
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
  // Changes the spelling of the path but not the file it names, because Windows looks up file
  // names without regard to case. The launch must therefore still count as the same executable and
  // be forwarded.
  for (wchar_t& c : program) c = static_cast<wchar_t>(towupper(c));

  ProcessResult second =
      RunProcess(InstanceFixtureOptions(program, {L"activate", title, L"quillmor://x"}));
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_code, 1u);
  EXPECT_EQ(running.Lines(), std::vector<std::string>{"copydata"});
}

}  // namespace
