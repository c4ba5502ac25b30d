#include <windows.h>

#include <string>
#include <vector>

#include <flutter/standard_method_codec.h>
#include <flutter_windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "standins/flutter_windows/standin_control.h"
#include "tests/standins/flutter_windows/standin_test_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr char kIdleScript[] = "frame never\n";

TEST_F(StandinEngineTest, EngineNeedsEveryPieceOfTheBundle) {
  struct Case {
    const char* name;
    const wchar_t* removed;  // inside the data folder; null: nothing removed
    bool created;
  };
  const Case cases[] = {
      {"complete bundle", nullptr, true},
      {"no assets folder", L"data\\flutter_assets", false},
      {"no ICU data", L"data\\icudtl.dat", false},
      {"no AOT library", L"data\\app.so", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript(kIdleScript);
    if (c.removed != nullptr) {
      ASSERT_TRUE(folder_.Remove(c.removed));
    }
    FlutterDesktopEngineRef engine = CreateEngine();
    EXPECT_EQ(engine != nullptr, c.created);
    FlutterDesktopEngineDestroy(engine);
  }
}

TEST_F(StandinEngineTest, RelativePathsResolveAgainstTheExecutableFolderNotTheWorkingDirectory) {
  // The tests folder and the bundle folder are siblings in the build folder; the working
  // directory holds a data folder of its own that must not be used.
  WriteScript(kIdleScript);
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.Path().c_str()));
  struct Case {
    const char* name;
    const wchar_t* folder;
    bool created;
  };
  const Case cases[] = {
      {"beside the executable", L"..\\bundle\\data", true},
      {"only in the working directory", L"data", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring assets = std::wstring(c.folder) + L"\\flutter_assets";
    std::wstring icu = std::wstring(c.folder) + L"\\icudtl.dat";
    std::wstring aot = std::wstring(c.folder) + L"\\app.so";
    FlutterDesktopEngineProperties properties{};
    properties.assets_path = assets.c_str();
    properties.icu_data_path = icu.c_str();
    properties.aot_library_path = aot.c_str();
    FlutterDesktopEngineRef engine = FlutterDesktopEngineCreate(&properties);
    EXPECT_EQ(engine != nullptr, c.created);
    FlutterDesktopEngineDestroy(engine);
  }
}

TEST_F(StandinEngineTest, ViewControllerWithoutEngineOrWithBrokenScriptFails) {
  EXPECT_EQ(FlutterDesktopViewControllerCreate(100, 100, nullptr), nullptr);

  Controller controller = CreateController("frame now\nfrobnicate the window\n");
  EXPECT_EQ(controller, nullptr);
  int engine = report_.NewestEngine();
  EXPECT_TRUE(report_.Has("engine " + std::to_string(engine) + " script-error line 2: unknown command frobnicate"));
}

TEST_F(StandinEngineTest, ViewIsAChildWindowOfTheRequestedSize) {
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  HWND view = FlutterDesktopViewGetHWND(FlutterDesktopViewControllerGetView(controller.get()));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_CHILD);
  RECT client{};
  GetClientRect(view, &client);
  EXPECT_EQ(client.right - client.left, 320);
  EXPECT_EQ(client.bottom - client.top, 240);

  controller.reset();
  EXPECT_FALSE(IsWindow(view));
}

TEST_F(StandinEngineTest, EngineReportsItsEntrypointArguments) {
  Controller controller = CreateController(kIdleScript, {"--cm", "two words", ""});
  ASSERT_NE(controller, nullptr);
  int engine = report_.NewestEngine();
  EXPECT_THAT(report_.EntrypointArguments(engine), ElementsAre("--cm", "two words", ""));
  EXPECT_TRUE(report_.Has("engine " + std::to_string(engine) + " run main"));
}

TEST_F(StandinEngineTest, RegistrarIsOnePerEngineAndKey) {
  WriteScript(kIdleScript);
  FlutterDesktopEngineRef headless = CreateEngine();
  ASSERT_NE(headless, nullptr);
  EXPECT_EQ(FlutterDesktopEngineGetPluginRegistrar(headless, "DesktopDropPlugin"), nullptr);
  ASSERT_TRUE(FlutterDesktopEngineRun(headless, nullptr));
  EXPECT_FALSE(FlutterDesktopEngineRun(headless, nullptr));

  FlutterDesktopPluginRegistrarRef drop = FlutterDesktopEngineGetPluginRegistrar(headless, "DesktopDropPlugin");
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(FlutterDesktopEngineGetPluginRegistrar(headless, "DesktopDropPlugin"), drop);
  EXPECT_NE(FlutterDesktopEngineGetPluginRegistrar(headless, "WindowSizePlugin"), drop);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetView(drop), nullptr);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetMessenger(drop), FlutterDesktopEngineGetMessenger(headless));

  Controller controller(FlutterDesktopViewControllerCreate(100, 100, CreateEngine()));
  ASSERT_NE(controller, nullptr);
  FlutterDesktopEngineRef other = FlutterDesktopViewControllerGetEngine(controller.get());
  FlutterDesktopPluginRegistrarRef other_drop = FlutterDesktopEngineGetPluginRegistrar(other, "DesktopDropPlugin");
  EXPECT_NE(other_drop, drop);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetView(other_drop), FlutterDesktopViewControllerGetView(controller.get()));

  int first = report_.NewestEngine() - 1;
  EXPECT_THAT(report_.EngineLines(first),
              ElementsAre("registrar-refused DesktopDropPlugin", "run main", "registrar DesktopDropPlugin",
                          "registrar DesktopDropPlugin", "registrar WindowSizePlugin"));
  FlutterDesktopEngineDestroy(headless);
}

TEST_F(StandinEngineTest, RegistrarDestructionHandlerRunsWhenTheEngineGoes) {
  static FlutterDesktopPluginRegistrarRef destroyed = nullptr;
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopPluginRegistrarRef registrar =
      FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopViewControllerGetEngine(controller.get()), "Some");
  FlutterDesktopPluginRegistrarSetDestructionHandler(registrar,
                                                     [](FlutterDesktopPluginRegistrarRef r) { destroyed = r; });
  controller.reset();
  EXPECT_EQ(destroyed, registrar);
}

// ---- Top-level window proc delegates ----

struct DelegateLog {
  std::vector<UINT> seen;
};

bool HandlesUserMessage(HWND, UINT message, WPARAM, LPARAM, void* user_data, LRESULT* result) {
  static_cast<DelegateLog*>(user_data)->seen.push_back(message);
  if (message == WM_USER + 5) {
    *result = 77;
    return true;
  }
  return false;
}

bool NeverHandles(HWND, UINT message, WPARAM, LPARAM, void* user_data, LRESULT*) {
  static_cast<DelegateLog*>(user_data)->seen.push_back(message);
  return false;
}

TEST_F(StandinEngineTest, TopLevelMessagesGoToDelegatesUntilOneHandlesThem) {
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopEngineRef engine = FlutterDesktopViewControllerGetEngine(controller.get());
  DelegateLog first;
  DelegateLog second;
  FlutterDesktopPluginRegistrarRef registrar = FlutterDesktopEngineGetPluginRegistrar(engine, "First");
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar, HandlesUserMessage, &first);
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      FlutterDesktopEngineGetPluginRegistrar(engine, "Second"), NeverHandles, &second);

  LRESULT result = 0;
  EXPECT_TRUE(FlutterDesktopViewControllerHandleTopLevelWindowProc(controller.get(), nullptr, WM_USER + 5, 0, 0,
                                                                   &result));
  EXPECT_EQ(result, 77);
  EXPECT_FALSE(FlutterDesktopViewControllerHandleTopLevelWindowProc(controller.get(), nullptr, WM_USER + 6, 0, 0,
                                                                    &result));
  EXPECT_THAT(first.seen, ElementsAre(WM_USER + 5, WM_USER + 6));
  EXPECT_THAT(second.seen, ElementsAre(WM_USER + 6));

  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(registrar, HandlesUserMessage);
  EXPECT_FALSE(FlutterDesktopViewControllerHandleTopLevelWindowProc(controller.get(), nullptr, WM_USER + 5, 0, 0,
                                                                    &result));
  EXPECT_EQ(first.seen.size(), 2u);
}

// ---- DPI ----

TEST(StandinDpiTest, OverrideThenEnvironmentThenTheMachine) {
  struct Case {
    const char* name;
    UINT override_dpi;
    const wchar_t* environment;  // null: unset
    UINT expected;
  };
  // Wine under Xvfb reports 96 for the machine.
  const Case cases[] = {
      {"machine", 0, nullptr, 96},
      {"override", 144, nullptr, 144},
      {"environment", 0, L"120", 120},
      {"override beats environment", 192, L"120", 192},
      {"unreadable environment", 0, L"lots", 96},
  };
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetEnvironmentVariableW(L"STANDIN_DPI", c.environment);
    StandinSetMonitorDpi(c.override_dpi);
    EXPECT_EQ(FlutterDesktopGetDpiForMonitor(monitor), c.expected);
    EXPECT_EQ(FlutterDesktopGetDpiForHWND(nullptr), c.expected);
  }
  StandinSetMonitorDpi(0);
  SetEnvironmentVariableW(L"STANDIN_DPI", nullptr);
}

TEST_F(StandinEngineTest, EachDpiAskedIsReported) {
  StandinSetMonitorDpi(144);
  FlutterDesktopGetDpiForMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  StandinSetMonitorDpi(0);
  FlutterDesktopGetDpiForHWND(GetDesktopWindow());
  EXPECT_THAT(report_.Lines(), ElementsAre("dpi monitor 144", "dpi window 96"));
}

}  // namespace
