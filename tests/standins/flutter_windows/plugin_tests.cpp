/*
 * Checks, inside the test process, that plugin registrations report themselves, that window
 * manager calls from a script act on a real top-level window, and that a launch handed over by
 * window message reaches the UI. The cases with an engine create a controller with its script
 * first, then register plugins or callbacks on that engine, and only then pump messages, so that
 * the script's calls find their handlers. Results are read from the fixture's report, where lines
 * about an engine start with its number.
 */
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <string>
#include <vector>

#include <corbelin/corbelin_plugin.h>
#include <darnstep/darnstep_plugin_c_api.h>
#include <desktop_drop/desktop_drop_plugin.h>
#include <desktop_multi_window/desktop_multi_window_plugin.h>
#include <file_selector_windows/file_selector_windows.h>
#include <flutter_windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <screen_retriever/screen_retriever_plugin.h>
#include <uni_links_desktop/uni_links_desktop_plugin.h>
#include <url_launcher_windows/url_launcher_windows.h>
#include <velmora/velmora_plugin_c_api.h>
#include <window_manager/window_manager_plugin.h>
#include <window_size/window_size_plugin.h>

#include "tests/standins/flutter_windows/standin_test_fixture.h"
#include "tests/support/text_files.h"

using ::testing::Contains;
using namespace std::chrono_literals;

namespace {

// With engine 2 and "script-done" this gives "engine 2 script-done", the form in which the report
// is searched.
std::string EngineLine(int engine, const std::string& what) {
  return "engine " + std::to_string(engine) + " " + what;
}

FlutterDesktopPluginRegistrarRef RegistrarOf(FlutterDesktopViewControllerRef controller, const char* key) {
  return FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopViewControllerGetEngine(controller), key);
}

TEST_F(StandinEngineTest, EveryPluginReportsItsRegistration) {
  struct Case {
    void (*registration)(FlutterDesktopPluginRegistrarRef);
    const char* key;
    const char* library;
  };
  // The key cannot be derived from the function's name: of the two PluginCApi functions, one goes
  // with the key DarnstepPluginCApi and the other with VelmoraPlugin.
  const Case cases[] = {
      {DesktopDropPluginRegisterWithRegistrar, "DesktopDropPlugin", "desktop_drop_plugin"},
      {DesktopMultiWindowPluginRegisterWithRegistrar, "DesktopMultiWindowPlugin", "desktop_multi_window_plugin"},
      {FileSelectorWindowsRegisterWithRegistrar, "FileSelectorWindows", "file_selector_windows_plugin"},
      {CorbelinPluginRegisterWithRegistrar, "CorbelinPlugin", "corbelin_plugin"},
      {DarnstepPluginCApiRegisterWithRegistrar, "DarnstepPluginCApi", "darnstep_plugin"},
      {ScreenRetrieverPluginRegisterWithRegistrar, "ScreenRetrieverPlugin", "screen_retriever_plugin"},
      {VelmoraPluginCApiRegisterWithRegistrar, "VelmoraPlugin", "velmora_plugin"},
      {UniLinksDesktopPluginRegisterWithRegistrar, "UniLinksDesktopPlugin", "uni_links_desktop_plugin"},
      {UrlLauncherWindowsRegisterWithRegistrar, "UrlLauncherWindows", "url_launcher_windows_plugin"},
      {WindowManagerPluginRegisterWithRegistrar, "WindowManagerPlugin", "window_manager_plugin"},
      {WindowSizePluginRegisterWithRegistrar, "WindowSizePlugin", "window_size_plugin"},
  };
  Controller controller = CreateController("frame never\n");
  ASSERT_NE(controller, nullptr);
  int engine = report.NewestEngine();
  for (const Case& c : cases) {
    c.registration(RegistrarOf(controller.get(), c.key));
    EXPECT_TRUE(report.Has(EngineLine(engine, std::string("plugin ") + c.library + " " + c.key))) << c.library;
  }
  // A registrar that is not there registers nothing and does not crash, but says so:
  // "the host called it with null" must not look like "the host skipped it".
  for (const Case& c : cases) {
    // Without a registrar there is no engine to name, so the expected line has neither engine
    // number nor key.
    c.registration(nullptr);
    EXPECT_TRUE(report.Has(std::string("plugin-null-registrar ") + c.library)) << c.library;
  }
}

TEST_F(StandinEngineTest, ScriptShowsHidesAndClosesItsTopLevelWindowThroughTheWindowManager) {
  Controller controller = CreateController(
      "frame now\n"
      "show\n"
      "call test/checkpoint shown\n"
      "hide\n"
      "call test/checkpoint hidden\n"
      "close\n"
      "call window_manager maximize\n");
  ASSERT_NE(controller, nullptr);
  HWND window = CreateHostWindow(controller.get());
  WindowManagerPluginRegisterWithRegistrar(RegistrarOf(controller.get(), "WindowManagerPlugin"));
  struct Checkpoints {
    HWND window;
    std::vector<bool> visible;
  } checkpoints{window, {}};
  // The handler samples the window's visibility before it answers, once after show and once after
  // hide, which gives {true, false}. It writes through a pointer to the local checkpoints, so
  // these must stay alive while messages are pumped.
  FlutterDesktopMessengerSetCallback(
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get())), "test/checkpoint",
      [](FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message, void* user_data) {
        auto* seen = static_cast<Checkpoints*>(user_data);
        seen->visible.push_back(IsWindowVisible(seen->window) != FALSE);
        // An empty response means "not implemented" on a method channel; here it only has to
        // finish the script's call.
        FlutterDesktopMessengerSendResponse(messenger, message->response_handle, nullptr, 0);
      },
      &checkpoints);
  int engine = report.NewestEngine();

  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  EXPECT_EQ(checkpoints.visible, (std::vector<bool>{true, false}));
  // The close is waited for separately, because script-done alone does not prove that WM_CLOSE has
  // been handled. The host window survives the close, so its property can still be read.
  EXPECT_TRUE(PumpMessagesUntil([&] { return GetPropW(window, L"closed") != nullptr; }, 2s));
  for (const char* line : {"reply window_manager show success null", "reply window_manager hide success null",
                           "reply window_manager close success null",
                           "reply window_manager maximize notimplemented"}) {
    EXPECT_TRUE(report.Has(EngineLine(engine, line))) << line;
  }
}

TEST_F(StandinEngineTest, HandedOverLaunchReachesTheUiOfTheWindowsProcess) {
  Controller controller = CreateController("frame never\n");
  ASSERT_NE(controller, nullptr);
  HWND window = CreateHostWindow(controller.get());
  UniLinksDesktopPluginRegisterWithRegistrar(RegistrarOf(controller.get(), "UniLinksDesktopPlugin"));
  int engine = report.NewestEngine();

  // Other data on WM_COPYDATA is left to the window.
  char other[] = "not a launch";
  // The size counts the terminating zero: 13 bytes for 12 characters.
  COPYDATASTRUCT foreign{1, sizeof other, other};
  LRESULT result = 0;
  EXPECT_FALSE(FlutterDesktopViewControllerHandleTopLevelWindowProc(
      controller.get(), window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&foreign), &result));

  // The hand-over carries this process's own arguments.
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string expected;
  // Starts at 1 to leave out the program's name. Arguments "a" and "b" give "a b"; with no
  // arguments the text stays empty.
  for (int i = 1; i < count; ++i) {
    expected += (i > 1 ? " " : "") + WideToUtf8Text(arguments[i]);
  }
  // One block holds both the pointer array and the strings, so a single call frees it, once the
  // loop has made its copies.
  LocalFree(arguments);

  DispatchToUniLinksDesktop(window);
  EXPECT_TRUE(report.Has("link-dispatch delivered"));
  // Delivery is checked right after the dispatch returns, whereas the UI's own line may come
  // later, while messages are pumped.
  EXPECT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "link " + expected)); }, 5s));
}

TEST_F(StandinEngineTest, DispatchToAWindowThatIsGoneFailsQuietly) {
  HWND gone = CreateWindowExW(0, L"STATIC", CaseTitle().c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  DispatchToUniLinksDesktop(gone);
  EXPECT_TRUE(report.Has("link-dispatch failed"));
}

}  // namespace
