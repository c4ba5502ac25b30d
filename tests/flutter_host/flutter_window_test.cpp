/*
 * Opens a FlutterWindow over a scripted UI and checks which messages the embedding claims, which
 * the window acts on and which reach DefWindowProcW, then what opening, closing and destroying it
 * set up or release. Two import patches route DefWindowProcW and the registrar lookup through
 * recorders, which keep their findings in file-wide variables because plain function pointers
 * carry no state. The fixture's SetUp has to fetch the original functions before a window opens,
 * since the recorders forward to them. The cases then compare the recorded calls with the lines of
 * the UI's report.
 */
#include "flutter_host/flutter_window.h"

#include <windows.h>

#include <flutter_windows.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/flutter_host/flutter_window_fixture.h"
#include "tests/support/import_patch.h"

namespace {

// What reached DefWindowProcW from this executable: the base handler's fallback.
struct BaseCall {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
};
std::vector<BaseCall> base_calls;
using DefWindowProcFunction = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
DefWindowProcFunction original_def_window_proc = nullptr;

LRESULT WINAPI RecordingDefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The call is stored before it is forwarded, so messages that the default handling sends in turn
  // are listed after it.
  base_calls.push_back({hwnd, message, wparam});
  return original_def_window_proc(hwnd, message, wparam, lparam);
}

// The engines whose registrars the client wrapper asked for.
std::vector<FlutterDesktopEngineRef> engines_seen;
using GetRegistrarFunction = decltype(&FlutterDesktopEngineGetPluginRegistrar);
GetRegistrarFunction original_get_registrar = nullptr;

FlutterDesktopPluginRegistrarRef RecordingGetRegistrar(FlutterDesktopEngineRef engine, const char* key) {
  engines_seen.push_back(engine);
  return original_get_registrar(engine, key);
}

// The embedding's delegate of this test: claims one message with a fixed result.
constexpr LRESULT kClaimedResult = 4321;
// The delegate compares both values: claiming WM_TIMER with id 7 leaves a WM_TIMER with another id
// unclaimed.
UINT claimed_message = 0;
WPARAM claimed_wparam = 0;

bool ClaimOneMessage(HWND, UINT message, WPARAM wparam, LPARAM, void*, LRESULT* result) {
  if (message != claimed_message || wparam != claimed_wparam) return false;
  *result = kClaimedResult;
  return true;
}

class HostWindowTest : public FlutterWindowTest {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, so no case runs with a recorder that has no
    // original to call.
    ASSERT_TRUE(def_window_proc_patch.Ok());
    ASSERT_TRUE(get_registrar_patch.Ok());
    original_def_window_proc = reinterpret_cast<DefWindowProcFunction>(def_window_proc_patch.Original());
    original_get_registrar = reinterpret_cast<GetRegistrarFunction>(get_registrar_patch.Original());
    // The lists outlive a single test. A leftover entry would make engines_seen.front() name an
    // earlier test's engine.
    base_calls.clear();
    engines_seen.clear();
  }

  // Counts only calls for the top-level window, because the patched import also sees other windows
  // of this executable.
  int BaseCalls(UINT message, WPARAM wparam) const {
    int count = 0;
    for (const BaseCall& call : base_calls) {
      if (call.hwnd == Window() && call.message == message && call.wparam == wparam) ++count;
    }
    return count;
  }

  // Registers the claiming delegate with the main engine, through a registrar of its own.
  void ClaimThroughEmbedding(UINT message, WPARAM wparam) {
    ASSERT_FALSE(engines_seen.empty());
    // The first engine recorded since SetUp is the main one. Calling the original function
    // directly keeps this lookup out of engines_seen.
    FlutterDesktopPluginRegistrarRef registrar =
        original_get_registrar(engines_seen.front(), "HostWindowTestDelegate");
    ASSERT_NE(registrar, nullptr);
    claimed_message = message;
    claimed_wparam = wparam;
    FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar, ClaimOneMessage, nullptr);
  }

  // Both patches are constructed before SetUp runs, and destroyed before the base fixture's window
  // member.
  ImportPatch def_window_proc_patch{"user32.dll", "DefWindowProcW", reinterpret_cast<void*>(&RecordingDefWindowProc)};
  ImportPatch get_registrar_patch{"flutter_windows.dll", "FlutterDesktopEngineGetPluginRegistrar",
                                  reinterpret_cast<void*>(&RecordingGetRegistrar)};
};

struct ClaimedCase {
  const char* name;
  UINT message;
  WPARAM wparam;
};

TEST_F(HostWindowTest, MessageTheEmbeddingHandlesReturnsItsResultAndGoesNoFurther) {
  ASSERT_TRUE(OpenWindow("frame never\n"));
  // Ticks from the real timer would add redraw lines of their own and spoil the count of zero
  // below.
  HoldTimer();
  RECT view_before{};
  GetWindowRect(View(), &view_before);
  // At 100 by 100 the view no longer fits the client area, so a WM_SIZE that got through to the
  // base would change the width checked at the end.
  SetWindowPos(View(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);

  const ClaimedCase cases[] = {
      {"font change", WM_FONTCHANGE, 0},
      {"watchdog tick", WM_TIMER, kFirstFrameTimerId},
      {"other timer", WM_TIMER, 7},
      {"size, which the base would pass on to the view", WM_SIZE, SIZE_RESTORED},
      {"application message", WM_APP + 9, 0},
  };
  for (const ClaimedCase& claimed : cases) {
    SCOPED_TRACE(claimed.name);
    ClaimThroughEmbedding(claimed.message, claimed.wparam);

    EXPECT_EQ(SendMessageW(Window(), claimed.message, claimed.wparam, 0), kClaimedResult);
    EXPECT_EQ(BaseCalls(claimed.message, claimed.wparam), 0);
  }
  EXPECT_EQ(CountLines("fonts-reloaded"), 0);
  EXPECT_EQ(CountLines("redraw"), 0);
  RECT view_after{};
  GetWindowRect(View(), &view_after);
  EXPECT_EQ(view_after.right - view_after.left, 100);
}

// The reload is an addition to the base's handling, not a replacement: one message gives one
// report line and one base call.
TEST_F(HostWindowTest, FontChangeReloadsTheEngineFontsAndStillReachesTheBase) {
  ASSERT_TRUE(OpenWindow("frame never\n"));
  HoldTimer();

  SendMessageW(Window(), WM_FONTCHANGE, 0, 0);

  EXPECT_EQ(CountLines("fonts-reloaded"), 1);
  EXPECT_EQ(BaseCalls(WM_FONTCHANGE, 0), 1);
}

TEST_F(HostWindowTest, OnlyTheWatchdogTimerStaysAwayFromTheBase) {
  ASSERT_TRUE(OpenWindow("frame never\n"));
  HoldTimer();

  EXPECT_EQ(SendMessageW(Window(), WM_TIMER, 7, 0), 0);
  EXPECT_EQ(SendMessageW(Window(), WM_TIMER, kFirstFrameTimerId, 0), 0);

  // Both sends return 0, so the results cannot tell the two paths apart; only the recorded calls
  // and the redraw line do.
  EXPECT_EQ(BaseCalls(WM_TIMER, 7), 1);
  EXPECT_EQ(BaseCalls(WM_TIMER, kFirstFrameTimerId), 0);
  EXPECT_EQ(CountLines("redraw"), 1);
}

class ShowWindowMessageTest : public HostWindowTest, public testing::WithParamInterface<WPARAM> {};

TEST_P(ShowWindowMessageTest, ReachesTheBaseWhateverItsWparam) {
  ASSERT_TRUE(OpenWindow("frame never\n"));
  HoldTimer();

  // Sent by hand because ShowWindow would only ever give 0 or 1. The count of one also requires
  // that opening the window hidden sent no such message.
  SendMessageW(Window(), WM_SHOWWINDOW, GetParam(), 0);

  EXPECT_EQ(BaseCalls(WM_SHOWWINDOW, GetParam()), 1);
}

INSTANTIATE_TEST_SUITE_P(Wparams, ShowWindowMessageTest, testing::Values(WPARAM{0}, WPARAM{1}, WPARAM{2}),
                         [](const auto& info) { return "Wparam" + std::to_string(info.param); });

TEST_F(HostWindowTest, OpenHostsTheViewInTheClientArea) {
  ASSERT_TRUE(OpenWindow("frame never\n"));

  ASSERT_NE(View(), nullptr);
  RECT client{};
  GetClientRect(Window(), &client);
  RECT view{};
  GetWindowRect(View(), &view);
  // A client rectangle starts at 0,0, so its right and bottom are already the size; the view's
  // rectangle is in screen coordinates and needs the subtraction.
  EXPECT_EQ(view.right - view.left, client.right);
  EXPECT_EQ(view.bottom - view.top, client.bottom);
  EXPECT_FALSE(IsWindowVisible(Window()));
  EXPECT_TRUE(TakeTimer());
}

TEST_F(HostWindowTest, FailedViewControllerFailsOpenAndSetsUpNothing) {
  EXPECT_FALSE(OpenWindow("not a script\n"));

  // The native window outlives the failed Open, which is why messages can still arrive and have to
  // be harmless.
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(View(), nullptr);
  EXPECT_FALSE(TakeTimer());
  // Searches the lines of the whole report, not just engine 1's, so a registrar lookup on any
  // engine would fail the case.
  for (const std::string& line : report.Lines()) {
    EXPECT_EQ(line.find("registrar"), std::string::npos) << line;
  }
  // Nothing that comes later may reach for the missing engine or view: showing the
  // window arms no watchdog, and stray ticks and font changes only pass through.
  ShowWindow(Window(), SW_SHOWNA);
  EXPECT_FALSE(TakeTimer());
  Ticks(4);
  SendMessageW(Window(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(CountLines("fonts-reloaded"), 0);
}

// Lets a test close the window's content the way Teardown does, without destroying it.
class ClosableFlutterWindow : public FlutterWindow {
 public:
  using FlutterWindow::FlutterWindow;
  using FlutterWindow::OnClosing;
};

TEST_F(HostWindowTest, AfterClosingNothingIsHeldAndOnlyTheBaseSeesMessages) {
  ASSERT_TRUE(WriteUiData(folder, L"data", "frame never\n"));
  auto closable = std::make_unique<ClosableFlutterWindow>(AppBundle(folder.PathOf(L"data")));
  // The fixture's pointer takes ownership as a plain FlutterWindow, so this one stays behind to
  // reach OnClosing.
  ClosableFlutterWindow* window_under_test = closable.get();
  window = std::move(closable);
  ASSERT_TRUE(window->Open(UniqueWindowTitle(), WindowOrigin{10, 10}, WindowExtent{800, 600}, true));
  HWND view = View();

  // Called without destroying the native window, so the handle can still receive the messages
  // below.
  window_under_test->OnClosing();

  EXPECT_EQ(CountLines("shutdown"), 1);
  EXPECT_FALSE(IsWindow(view));
  EXPECT_FALSE(TakeTimer());
  // Stands for a timer that is still set after closing; with a period of an hour it cannot fire by
  // itself during the test.
  SetTimer(Window(), kFirstFrameTimerId, 60 * 60 * 1000, nullptr);
  EXPECT_EQ(Tick(), 0);
  EXPECT_FALSE(TakeTimer()) << "a stray tick kills the timer";
  SendMessageW(Window(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(BaseCalls(WM_FONTCHANGE, 0), 1);
  EXPECT_EQ(CountLines("fonts-reloaded"), 0);
  EXPECT_EQ(CountLines("redraw"), 0);

  // The destructor meets content that is already released, and must not shut the engine down a
  // second time.
  window.reset();
  EXPECT_EQ(CountLines("shutdown"), 1);
}

struct DestructionCase {
  const char* name;
  bool open;
  bool close_window_first;
  int shutdowns;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes.
void PrintTo(const DestructionCase& test_case, std::ostream* out) { *out << test_case.name; }

const DestructionCase kDestructionCases[] = {
    {"NeverOpened", false, false, 0},
    {"Open", true, false, 1},
    {"WindowAlreadyDestroyed", true, true, 1},
};

class DestructionTest : public HostWindowTest, public testing::WithParamInterface<DestructionCase> {};

TEST_P(DestructionTest, DestroyingTheObjectReleasesTheEngineOnce) {
  const DestructionCase& destruction = GetParam();
  if (destruction.open) {
    ASSERT_TRUE(OpenWindow("frame never\n"));
  } else {
    window = std::make_unique<FlutterWindow>(AppBundle(folder.PathOf(L"data")));
  }
  // Read before the reset, because the object can no longer be asked for its handle afterwards. It
  // is null when the window was never opened, and the last check is then skipped.
  HWND native_window = Window();
  // Here the content goes with the native window first, and the reset that follows must not add a
  // second shutdown line.
  if (destruction.close_window_first) DestroyWindow(native_window);

  window.reset();

  EXPECT_EQ(CountLines("shutdown"), destruction.shutdowns);
  if (native_window != nullptr) {
    EXPECT_FALSE(IsWindow(native_window));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DestructionTest, testing::ValuesIn(kDestructionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
