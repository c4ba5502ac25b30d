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

#include "standins/flutter_windows/standin_control.h"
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

// Records whether the host window was visible at each call on test/checkpoint.
struct Checkpoints {
  HWND window;
  std::vector<bool> visible;
};

void WatchCheckpoints(FlutterDesktopViewControllerRef controller, Checkpoints* checkpoints) {
  FlutterDesktopMessengerSetCallback(
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller)), "test/checkpoint",
      [](FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message, void* user_data) {
        auto* seen = static_cast<Checkpoints*>(user_data);
        seen->visible.push_back(IsWindowVisible(seen->window) != FALSE);
        FlutterDesktopMessengerSendResponse(messenger, message->response_handle, nullptr, 0);
      },
      checkpoints);
}

TEST_F(StandinEngineTest, WindowManagerShowsHidesAndClosesTheTopLevelWindowOnlyOnceInitialised) {
  struct Case {
    const char* name;
    bool initialised;
    std::vector<bool> visible;  // after show, after hide
    bool closed;
  };
  const Case cases[] = {
      {"initialised first", true, {true, false}, true},
      // As with the package: a UI that forgets ensureInitialized never shows its window.
      {"never initialised", false, {false, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller controller = CreateController(std::string("frame now\n") +
                                             (c.initialised ? "call window_manager ensureInitialized\n" : "") +
                                             "show\n"
                                             "call test/checkpoint shown\n"
                                             "hide\n"
                                             "call test/checkpoint hidden\n"
                                             "close\n"
                                             "call window_manager isVisible\n"
                                             "call window_manager maximize\n");
    ASSERT_NE(controller, nullptr);
    HWND window = CreateHostWindow(controller.get());
    WindowManagerPluginRegisterWithRegistrar(RegistrarOf(controller.get(), "WindowManagerPlugin"));
    Checkpoints checkpoints{window, {}};
    WatchCheckpoints(controller.get(), &checkpoints);
    int engine = report.NewestEngine();

    ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
    EXPECT_EQ(checkpoints.visible, c.visible);
    EXPECT_EQ(PumpMessagesUntil([&] { return GetPropW(window, L"closed") != nullptr; }, c.closed ? 2s : 300ms),
              c.closed);
    for (const char* line : {"reply window_manager show success null", "reply window_manager hide success null",
                             "reply window_manager close success null",
                             "reply window_manager isVisible success false",
                             "reply window_manager maximize notimplemented"}) {
      EXPECT_TRUE(report.Has(EngineLine(engine, line))) << line;
    }
  }
}

TEST_F(StandinEngineTest, WindowManagerInitialisedWithoutAViewAnswersNoWindow) {
  WriteScript("frame never\ncall window_manager ensureInitialized\n");
  FlutterDesktopEngineRef engine = CreateEngine();
  ASSERT_TRUE(FlutterDesktopEngineRun(engine, nullptr));
  WindowManagerPluginRegisterWithRegistrar(FlutterDesktopEngineGetPluginRegistrar(engine, "WindowManagerPlugin"));
  int id = report.NewestEngine();
  EXPECT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(id, "script-done")); }, 5s));
  EXPECT_TRUE(report.Has(EngineLine(id, "reply window_manager ensureInitialized error \"no-window\" \"The engine has no view.\" null")));
  FlutterDesktopEngineDestroy(engine);
}

// The top-level window's messages that the window manager tells the UI, and their names.
struct WindowEvent {
  UINT message;
  WPARAM wparam;
  const char* name;
};

const WindowEvent kWindowEvents[] = {
    {WM_ACTIVATE, WA_ACTIVE, "focus"},      {WM_ACTIVATE, WA_INACTIVE, "blur"},
    {WM_MOVE, 0, "move"},                   {WM_SIZE, SIZE_RESTORED, "resize"},
    {WM_SIZE, SIZE_MAXIMIZED, "maximize"},  {WM_SIZE, SIZE_MINIMIZED, "minimize"},
    {WM_CLOSE, 0, "close"},
};

TEST_F(StandinEngineTest, WindowManagerTellsTheUiWhatHappensToItsWindowOnceInitialised) {
  Controller controller = CreateController(
      "frame never\n"
      "call test/events before\n"
      "call window_manager ensureInitialized\n"
      "call test/events after\n");
  ASSERT_NE(controller, nullptr);
  HWND window = CreateHostWindow(controller.get());
  WindowManagerPluginRegisterWithRegistrar(RegistrarOf(controller.get(), "WindowManagerPlugin"));
  // Each checkpoint hands the window the messages of every event.
  FlutterDesktopMessengerSetCallback(
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get())), "test/events",
      [](FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message, void* user_data) {
        for (const WindowEvent& event : kWindowEvents) {
          SendMessageW(static_cast<HWND>(user_data), event.message, event.wparam, 0);
        }
        FlutterDesktopMessengerSendResponse(messenger, message->response_handle, nullptr, 0);
      },
      window);
  int engine = report.NewestEngine();

  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  std::vector<std::string> expected;
  for (const WindowEvent& event : kWindowEvents) {
    expected.push_back(std::string("host-call window_manager onEvent {\"eventName\": \"") + event.name + "\"}");
  }
  std::vector<std::string> events;
  for (const std::string& line : report.EngineLines(engine)) {
    if (line.rfind("host-", 0) == 0) events.push_back(line);
  }
  EXPECT_EQ(events, expected);
  EXPECT_NE(GetPropW(window, L"closed"), nullptr) << "the window still handles its close itself";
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

// A class key among the registry's classes while the object lives, named for this process
// so that no other case sees it: a URL protocol, as an installed program registers its own
// scheme, or a plain class of that name.
class RegisteredClass {
 public:
  RegisteredClass(const std::wstring& kind, bool as_url_protocol)
      : name(L"quillmor-" + kind + L"-" + std::to_wstring(GetCurrentProcessId())) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      registered = !as_url_protocol || RegSetValueExW(key, L"URL Protocol", 0, REG_SZ,
                                                      reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t)) == ERROR_SUCCESS;
      RegCloseKey(key);
    }
  }
  ~RegisteredClass() { RegDeleteKeyW(HKEY_CLASSES_ROOT, name.c_str()); }
  RegisteredClass(const RegisteredClass&) = delete;
  RegisteredClass& operator=(const RegisteredClass&) = delete;

  std::string Name() const { return WideToUtf8Text(name); }

  const std::wstring name;
  bool registered = false;
};

TEST_F(StandinEngineTest, PigeonChannelsOfTheFileSelectorAndUrlLauncherAnswerAsThePackagesDo) {
  RegisteredClass scheme(L"scheme", true);
  RegisteredClass plain_class(L"class", false);
  ASSERT_TRUE(scheme.registered && plain_class.registered);
  const std::string unregistered = "quillmor-unregistered-" + std::to_string(GetCurrentProcessId());
  constexpr char kOpen[] = "dev.flutter.pigeon.file_selector_windows.FileSelectorApi.showOpenDialog";
  constexpr char kSave[] = "dev.flutter.pigeon.file_selector_windows.FileSelectorApi.showSaveDialog";
  constexpr char kCanLaunch[] = "dev.flutter.pigeon.url_launcher_windows.UrlLauncherApi.canLaunchUrl";
  constexpr char kLaunch[] = "dev.flutter.pigeon.url_launcher_windows.UrlLauncherApi.launchUrl";
  constexpr char kNoOptions[] = "[\"options_arg unexpectedly null.\", \"Error\", null]";
  constexpr char kNoUrl[] = "[\"url_arg unexpectedly null.\", \"Error\", null]";
  struct Case {
    std::string channel;
    std::string message;
    std::string reply;
  };
  const Case cases[] = {
      {kOpen, "[null, null, null]", kNoOptions},
      {kSave, "[]", kNoOptions},
      {kOpen, "[{\"allowMultiple\": false}, null, null]", "[\"no-dialog\", \"The stand-in opens no dialog.\", null]"},
      {kCanLaunch, "[\"" + scheme.Name() + "://connect/1\"]", "[true]"},
      {kCanLaunch, "[\"" + unregistered + "://connect/1\"]", "[false]"},
      {kCanLaunch, "[\"" + plain_class.Name() + "://connect/1\"]", "[false]"},
      {kCanLaunch, "[\"no scheme at all\"]", "[false]"},
      {kCanLaunch, "[null]", kNoUrl},
      {kLaunch, "[\"" + scheme.Name() + "://connect/1\"]", "[\"open_error\", \"The stand-in opens no URL.\", null]"},
      {kLaunch, "[]", kNoUrl},
  };
  std::string script = "frame never\n";
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    script += "send " + c.channel + " " + c.message + "\n";
    expected.push_back("message-reply " + c.channel + " " + c.reply);
  }
  Controller controller = CreateController(script);
  ASSERT_NE(controller, nullptr);
  FileSelectorWindowsRegisterWithRegistrar(RegistrarOf(controller.get(), "FileSelectorWindows"));
  UrlLauncherWindowsRegisterWithRegistrar(RegistrarOf(controller.get(), "UrlLauncherWindows"));
  int engine = report.NewestEngine();

  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  std::vector<std::string> replies;
  for (const std::string& line : report.EngineLines(engine)) {
    if (line.rfind("message-reply ", 0) == 0) replies.push_back(line);
  }
  EXPECT_EQ(replies, expected);
}

TEST_F(StandinEngineTest, FilesDroppedOnTheViewReachTheUiThroughTheDropPluginsTarget) {
  struct Case {
    const char* name;
    bool drop_plugin;
    UINT dpi;
    std::vector<std::string> lines;
  };
  const std::string point_at_96 = "[160.0, 120.0]";  // the centre of the 320 x 240 view
  const std::string paths = "[\"C:\\\\a.txt\", \"Z:\\\\tmp\\\\Grüße und mehr.txt\"]";
  const Case cases[] = {
      {"no drop target", false, 0, {"drop no-target"}},
      {"drop target",
       true,
       0,
       {"drop copy", "host-call desktop_drop entered " + point_at_96, "host-call desktop_drop updated " + point_at_96,
        "host-call desktop_drop performOperation " + paths}},
      {"points in logical pixels",
       true,
       192,
       {"drop copy", "host-call desktop_drop entered [80.0, 60.0]", "host-call desktop_drop updated [80.0, 60.0]",
        "host-call desktop_drop performOperation " + paths}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandinSetMonitorDpi(c.dpi);
    Controller controller = CreateController("frame never\ndrop " + paths + "\n");
    ASSERT_NE(controller, nullptr);
    if (c.drop_plugin) DesktopDropPluginRegisterWithRegistrar(RegistrarOf(controller.get(), "DesktopDropPlugin"));
    int engine = report.NewestEngine();
    ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
    std::vector<std::string> lines;
    for (const std::string& line : report.EngineLines(engine)) {
      if (line.rfind("drop ", 0) == 0 || line.rfind("host-", 0) == 0) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
  StandinSetMonitorDpi(0);
}

TEST_F(StandinEngineTest, DispatchToAWindowThatIsGoneFailsQuietly) {
  HWND gone = CreateWindowExW(0, L"STATIC", CaseTitle().c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  DispatchToUniLinksDesktop(gone);
  EXPECT_TRUE(report.Has("link-dispatch failed"));
}

}  // namespace
