#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <optional>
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
  FlutterDesktopMessengerSetCallback(
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get())), "test/checkpoint",
      [](FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message, void* user_data) {
        auto* seen = static_cast<Checkpoints*>(user_data);
        seen->visible.push_back(IsWindowVisible(seen->window) != FALSE);
        FlutterDesktopMessengerSendResponse(messenger, message->response_handle, nullptr, 0);
      },
      &checkpoints);
  int engine = report.NewestEngine();

  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  EXPECT_EQ(checkpoints.visible, (std::vector<bool>{true, false}));
  EXPECT_TRUE(PumpMessagesUntil([&] { return GetPropW(window, L"closed") != nullptr; }, 2s));
  for (const char* line : {"reply window_manager show success null", "reply window_manager hide success null",
                           "reply window_manager close success null",
                           "reply window_manager maximize notimplemented"}) {
    EXPECT_TRUE(report.Has(EngineLine(engine, line))) << line;
  }
}

// This process's first command-line argument, the link its dispatch hands over.
std::optional<std::string> FirstArgumentOfThisProcess() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::optional<std::string> first;
  if (arguments != nullptr && count > 1) first = WideToUtf8Text(arguments[1]);
  LocalFree(arguments);
  return first;
}

// The engine's lines without the registrations.
std::vector<std::string> LinesAfterRegistration(const UiReport& report, int engine) {
  std::vector<std::string> lines;
  for (const std::string& line : report.EngineLines(engine)) {
    if (line.rfind("registrar ", 0) != 0 && line.rfind("plugin ", 0) != 0) lines.push_back(line);
  }
  return lines;
}

TEST_F(StandinEngineTest, HandedOverLinkReachesTheUiAsAnEventOnlyWhileItListens) {
  const std::optional<std::string> link = FirstArgumentOfThisProcess();
  if (!link) GTEST_SKIP() << "this process has no argument to hand over";
  Controller controller = CreateController(
      "frame never\n"
      "call uni_links/messages getInitialLink\n"
      "listen uni_links/events\n"
      "call test/checkpoint listening\n"
      "cancel uni_links/events\n"
      "call test/checkpoint cancelled\n");
  ASSERT_NE(controller, nullptr);
  HWND window = CreateHostWindow(controller.get());
  UniLinksDesktopPluginRegisterWithRegistrar(RegistrarOf(controller.get(), "UniLinksDesktopPlugin"));
  // Each checkpoint hands this process's link over to the window, as a later launch would.
  FlutterDesktopMessengerSetCallback(
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get())), "test/checkpoint",
      [](FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message, void* user_data) {
        DispatchToUniLinksDesktop(static_cast<HWND>(user_data));
        FlutterDesktopMessengerSendResponse(messenger, message->response_handle, nullptr, 0);
      },
      window);
  int engine = report.NewestEngine();

  // Before the UI listens.
  DispatchToUniLinksDesktop(window);
  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  const std::string quoted = "\"" + *link + "\"";
  EXPECT_THAT(LinesAfterRegistration(report, engine),
              ::testing::ElementsAre("run main", "view-controller 320 240", "link-dropped " + *link,
                                     "reply uni_links/messages getInitialLink success " + quoted,
                                     "reply uni_links/events listen success null", "link " + *link,
                                     "host-event uni_links/events success " + quoted,
                                     "reply test/checkpoint listening notimplemented",
                                     "reply uni_links/events cancel success null", "link-dropped " + *link,
                                     "reply test/checkpoint cancelled notimplemented", "script-done"));
  const std::vector<std::string> lines = report.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "link-dispatch delivered"), 3);
}

TEST_F(StandinEngineTest, CopyDataOfAnotherTagIsLeftToTheWindow) {
  Controller controller = CreateController("frame never\n");
  ASSERT_NE(controller, nullptr);
  HWND window = CreateHostWindow(controller.get());
  UniLinksDesktopPluginRegisterWithRegistrar(RegistrarOf(controller.get(), "UniLinksDesktopPlugin"));
  struct Case {
    const char* name;
    ULONG_PTR tag;
    bool taken;
  };
  const Case cases[] = {
      {"the package's own", WM_USER + 2, true},
      {"another", 1, false},
      {"the stand-in's former mark", 0x554C4E4B, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char text[] = "quillmor://tagged";
    COPYDATASTRUCT copy{c.tag, sizeof text, text};
    LRESULT result = 0;
    EXPECT_EQ(FlutterDesktopViewControllerHandleTopLevelWindowProc(controller.get(), window, WM_COPYDATA, 0,
                                                                   reinterpret_cast<LPARAM>(&copy), &result),
              c.taken);
  }
  EXPECT_TRUE(report.Has(EngineLine(report.NewestEngine(), "link-dropped quillmor://tagged")));
}

TEST_F(StandinEngineTest, DispatchToAWindowThatIsGoneFailsQuietly) {
  HWND gone = CreateWindowExW(0, L"STATIC", CaseTitle().c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  DispatchToUniLinksDesktop(gone);
  EXPECT_TRUE(report.Has("link-dispatch failed"));
}

}  // namespace
