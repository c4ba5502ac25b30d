#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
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
  // Each failing row lacks one named piece, which has to go before the engine is created because
  // creation is where the absence must show.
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
      ASSERT_TRUE(folder.Remove(c.removed));
    }
    FlutterDesktopEngineRef engine = CreateEngine();
    EXPECT_EQ(engine != nullptr, c.created);
    // In the failing rows this passes null, which the destroy call has to accept.
    FlutterDesktopEngineDestroy(engine);
  }
}

TEST_F(StandinEngineTest, RelativePathsResolveAgainstTheExecutableFolderNotTheWorkingDirectory) {
  // The tests folder and the bundle folder are siblings in the build folder; the working
  // directory holds a data folder of its own that must not be used.
  WriteScript(kIdleScript);
  // From this directory the two rows would swap their outcomes if paths were resolved against it:
  // "data" would be found and "..\\bundle\\data" would not.
  ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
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
    // The properties hold bare pointers into the three strings above, which therefore have to live
    // until the create call returns.
    FlutterDesktopEngineProperties properties{};
    properties.assets_path = assets.c_str();
    properties.icu_data_path = icu.c_str();
    properties.aot_library_path = aot.c_str();
    FlutterDesktopEngineRef engine = FlutterDesktopEngineCreate(&properties);
    EXPECT_EQ(engine != nullptr, c.created);
    FlutterDesktopEngineDestroy(engine);
  }
}

TEST_F(StandinEngineTest, EngineReadsNoPropertyBeyondTheSixOfThisGeneration) {
  WriteScript(kIdleScript);
  std::wstring assets = folder.PathOf(L"data\\flutter_assets");
  std::wstring icu = folder.PathOf(L"data\\icudtl.dat");
  std::wstring aot = folder.PathOf(L"data\\app.so");
  // The properties end where an inaccessible page begins: an engine that read a field
  // that later generations append would fault.
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  // Two adjacent pages are committed and the second is then closed to all access, so the first
  // byte past the properties faults on a read.
  auto* pages = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, 2 * system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD previous = 0;
  ASSERT_TRUE(VirtualProtect(pages + system.dwPageSize, system.dwPageSize, PAGE_NOACCESS, &previous));
  // Placing the struct by its own size makes its end meet the page boundary exactly. On a 64-bit
  // build it has 48 bytes, so with 4096-byte pages it starts at offset 4048.
  auto* properties = reinterpret_cast<FlutterDesktopEngineProperties*>(pages + system.dwPageSize -
                                                                       sizeof(FlutterDesktopEngineProperties));
  *properties = FlutterDesktopEngineProperties{assets.c_str(), icu.c_str(), aot.c_str(), "", 0, nullptr};

  FlutterDesktopEngineRef engine = FlutterDesktopEngineCreate(properties);
  EXPECT_NE(engine, nullptr);
  // The null entrypoint argument leaves the choice to the properties, whose entrypoint is the
  // empty string.
  EXPECT_TRUE(FlutterDesktopEngineRun(engine, nullptr));
  FlutterDesktopEngineDestroy(engine);
  // With MEM_RELEASE the size must be 0, and both pages go at once. This waits until the engine is
  // destroyed, as the properties lie in that memory.
  VirtualFree(pages, 0, MEM_RELEASE);
  // An empty entrypoint name is the default one.
  EXPECT_TRUE(report.Has("engine " + std::to_string(report.NewestEngine()) + " run main"));
}

// Two ways to get no controller: no engine at all, and a script with a command the engine does not
// know. The second still leaves a numbered engine in the report, so the failure can be looked up
// there.
TEST_F(StandinEngineTest, ViewControllerWithoutEngineOrWithBrokenScriptFails) {
  EXPECT_EQ(FlutterDesktopViewControllerCreate(100, 100, nullptr), nullptr);

  Controller controller = CreateController("frame now\nfrobnicate the window\n");
  EXPECT_EQ(controller, nullptr);
  int engine = report.NewestEngine();
  // Script lines count from 1, and the message quotes the command word alone, without the rest of
  // its line.
  EXPECT_TRUE(report.Has("engine " + std::to_string(engine) + " script-error line 2: unknown command frobnicate"));
}

TEST_F(StandinEngineTest, ViewIsAChildWindowOfTheRequestedSize) {
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  // The handle is read while the controller lives, because the check after the reset needs it when
  // the view can no longer be asked.
  HWND view = FlutterDesktopViewGetHWND(FlutterDesktopViewControllerGetView(controller.get()));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_CHILD);
  RECT client{};
  GetClientRect(view, &client);
  EXPECT_EQ(client.right - client.left, 320);
  EXPECT_EQ(client.bottom - client.top, 240);

  // Destroying the controller must destroy its child window too, even though no parent window was
  // ever closed.
  controller.reset();
  EXPECT_FALSE(IsWindow(view));
}

// The space inside one argument and the empty last argument show that the report keeps argument
// boundaries: three go in and exactly three come out.
TEST_F(StandinEngineTest, EngineReportsItsEntrypointArguments) {
  Controller controller = CreateController(kIdleScript, {"--cm", "two words", ""});
  ASSERT_NE(controller, nullptr);
  int engine = report.NewestEngine();
  EXPECT_THAT(report.EntrypointArguments(engine), ElementsAre("--cm", "two words", ""));
  EXPECT_TRUE(report.Has("engine " + std::to_string(engine) + " run main"));
}

// A registrar is identified by its engine together with the plugin name: the same pair gives the
// same pointer, and changing either gives another. The case also fixes that an engine must be
// running before it hands out registrars.
TEST_F(StandinEngineTest, RegistrarIsOnePerEngineAndKey) {
  WriteScript(kIdleScript);
  FlutterDesktopEngineRef headless = CreateEngine();
  ASSERT_NE(headless, nullptr);
  EXPECT_EQ(FlutterDesktopEngineGetPluginRegistrar(headless, "DesktopDropPlugin"), nullptr);
  ASSERT_TRUE(FlutterDesktopEngineRun(headless, nullptr));
  // An engine runs once. The second attempt is refused and, as the exact list of report lines
  // further down shows, leaves no line.
  EXPECT_FALSE(FlutterDesktopEngineRun(headless, nullptr));

  FlutterDesktopPluginRegistrarRef drop = FlutterDesktopEngineGetPluginRegistrar(headless, "DesktopDropPlugin");
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(FlutterDesktopEngineGetPluginRegistrar(headless, "DesktopDropPlugin"), drop);
  EXPECT_NE(FlutterDesktopEngineGetPluginRegistrar(headless, "WindowSizePlugin"), drop);
  // A headless engine's registrar works but has no view, whereas its messenger is the engine's
  // own.
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetView(drop), nullptr);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetMessenger(drop), FlutterDesktopEngineGetMessenger(headless));

  // No run call is needed here: creating the view controller starts the engine and takes it over,
  // so the case destroys only the headless one.
  Controller controller(FlutterDesktopViewControllerCreate(100, 100, CreateEngine()));
  ASSERT_NE(controller, nullptr);
  FlutterDesktopEngineRef other = FlutterDesktopViewControllerGetEngine(controller.get());
  FlutterDesktopPluginRegistrarRef other_drop = FlutterDesktopEngineGetPluginRegistrar(other, "DesktopDropPlugin");
  EXPECT_NE(other_drop, drop);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetView(other_drop), FlutterDesktopViewControllerGetView(controller.get()));

  // The controller's engine was created last and the headless one just before it, so its number is
  // one lower. Creating another engine in between would break this.
  int first = report.NewestEngine() - 1;
  // Every request is reported, even one answered with an existing registrar, which is why
  // DesktopDropPlugin appears twice after the run. The refused request comes first because it was
  // made before the engine ran.
  EXPECT_THAT(report.EngineLines(first),
              ElementsAre("registrar-refused DesktopDropPlugin", "run main", "registrar DesktopDropPlugin",
                          "registrar DesktopDropPlugin", "registrar WindowSizePlugin"));
  FlutterDesktopEngineDestroy(headless);
}

TEST_F(StandinEngineTest, RegistrarDestructionHandlerRunsWhenTheEngineGoes) {
  // The handler is a plain function pointer, so its lambda can't capture and needs static storage
  // to pass the registrar out.
  static FlutterDesktopPluginRegistrarRef destroyed = nullptr;
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopPluginRegistrarRef registrar =
      FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopViewControllerGetEngine(controller.get()), "Some");
  FlutterDesktopPluginRegistrarSetDestructionHandler(registrar,
                                                     [](FlutterDesktopPluginRegistrarRef r) { destroyed = r; });
  controller.reset();
  // Only the pointer value is compared; the registrar itself is gone with its engine and must not
  // be used.
  EXPECT_EQ(destroyed, registrar);
}

// View 0 exists only where a view controller does: ids 1 and -1 give null, and so does 0 on an
// engine that runs headless.
TEST_F(StandinEngineTest, TheImplicitViewIsViewZeroOfItsEngine) {
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopViewRef view = FlutterDesktopViewControllerGetView(controller.get());
  EXPECT_EQ(FlutterDesktopViewControllerGetViewId(controller.get()), 0);
  FlutterDesktopPluginRegistrarRef registrar =
      FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopViewControllerGetEngine(controller.get()), "Some");
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetViewById(registrar, 0), view);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetViewById(registrar, 1), nullptr);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetViewById(registrar, -1), nullptr);
  // GDI paints the stand-in's views: no graphics adapter.
  EXPECT_EQ(FlutterDesktopViewGetGraphicsAdapter(view), nullptr);

  FlutterDesktopEngineRef headless = CreateEngine();
  ASSERT_NE(headless, nullptr);
  ASSERT_TRUE(FlutterDesktopEngineRun(headless, nullptr));
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetViewById(FlutterDesktopEngineGetPluginRegistrar(headless, "Some"), 0),
            nullptr);
  FlutterDesktopEngineDestroy(headless);
}

TEST_F(StandinEngineTest, ExternalWindowMessagesAreLeftToTheirWindow) {
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopEngineRef engine = FlutterDesktopViewControllerGetEngine(controller.get());
  // An arbitrary value that must survive all four calls, showing that an unhandled message leaves
  // the result untouched.
  LRESULT result = 12345;
  for (UINT message : {WM_ACTIVATE, WM_SIZE, WM_CLOSE, WM_USER + 5}) {
    EXPECT_FALSE(FlutterDesktopEngineProcessExternalWindowMessage(engine, GetDesktopWindow(), message, 0, 0, &result));
  }
  EXPECT_EQ(result, 12345);
}

// ---- Messenger lifetime and lock ----

TEST_F(StandinEngineTest, HeldMessengerOutlivesItsEngineAndIsThenUnavailable) {
  WriteScript(kIdleScript);
  FlutterDesktopEngineRef engine = CreateEngine();
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(FlutterDesktopEngineRun(engine, nullptr));
  // Takes a reference of its own. Without it the messenger would belong to the engine alone and
  // could not be used after the engine is destroyed.
  FlutterDesktopMessengerRef messenger = FlutterDesktopMessengerAddRef(FlutterDesktopEngineGetMessenger(engine));
  ASSERT_NE(messenger, nullptr);
  EXPECT_TRUE(FlutterDesktopMessengerIsAvailable(messenger));
  const uint8_t message[] = {7, 1, 'm', 0};
  EXPECT_TRUE(FlutterDesktopMessengerSend(messenger, "test/any", message, sizeof message));

  FlutterDesktopEngineDestroy(engine);

  EXPECT_FALSE(FlutterDesktopMessengerIsAvailable(messenger));
  // The same message went out before the engine was destroyed, so only the missing engine can
  // explain the refusal.
  EXPECT_FALSE(FlutterDesktopMessengerSend(messenger, "test/any", message, sizeof message));
  EXPECT_FALSE(FlutterDesktopMessengerSendWithReply(
      messenger, "test/any", message, sizeof message, [](const uint8_t*, size_t, void*) {}, nullptr));
  // This call returns nothing; the case checks merely that it can be made without an engine.
  FlutterDesktopMessengerSetCallback(
      messenger, "test/any", [](FlutterDesktopMessengerRef, const FlutterDesktopMessage*, void*) {}, nullptr);
  // Locking still works and returns the messenger it was given, so a caller can lock first and ask
  // about availability afterwards.
  EXPECT_EQ(FlutterDesktopMessengerLock(messenger), messenger);
  FlutterDesktopMessengerUnlock(messenger);
  // Gives back the reference taken above; after this the messenger must not be touched.
  FlutterDesktopMessengerRelease(messenger);
}

TEST_F(StandinEngineTest, MessengerLockExcludesOtherThreadsUntilUnlocked) {
  WriteScript(kIdleScript);
  FlutterDesktopEngineRef engine = CreateEngine();
  ASSERT_NE(engine, nullptr);
  FlutterDesktopMessengerRef messenger = FlutterDesktopEngineGetMessenger(engine);

  std::atomic<bool> other_has_lock{false};
  FlutterDesktopMessengerLock(messenger);
  // The thread borrows the messenger and the flag by reference, so it has to be joined before
  // either goes away.
  std::thread other([&] {
    FlutterDesktopMessengerLock(messenger);
    other_has_lock = true;
    FlutterDesktopMessengerUnlock(messenger);
  });
  // However long the other thread tries, it must not get the lock while this one holds it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // A slow thread start can't make this fail wrongly, since the flag is then still false. It is an
  // EXPECT because an ASSERT would return from the case with the thread unjoined, which ends the
  // program.
  EXPECT_FALSE(other_has_lock);
  FlutterDesktopMessengerUnlock(messenger);
  // The join comes after the unlock, or both threads would wait forever, and before the engine is
  // destroyed, because the thread uses its messenger.
  other.join();
  EXPECT_TRUE(other_has_lock);
  FlutterDesktopEngineDestroy(engine);
}

// ---- External textures ----

const FlutterDesktopPixelBuffer* NoFrame(size_t, size_t, void*) { return nullptr; }
// These two callbacks supply no image; registration only needs a pointer that is not null.
const FlutterDesktopGpuSurfaceDescriptor* NoSurface(size_t, size_t, void*) { return nullptr; }

TEST_F(StandinEngineTest, TextureRegistrationAnswersAnIdOrMinusOne) {
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopEngineRef engine = FlutterDesktopViewControllerGetEngine(controller.get());
  FlutterDesktopTextureRegistrarRef textures = FlutterDesktopEngineGetTextureRegistrar(engine);
  ASSERT_NE(textures, nullptr);
  EXPECT_EQ(FlutterDesktopRegistrarGetTextureRegistrar(FlutterDesktopEngineGetPluginRegistrar(engine, "Some")),
            textures);

  // The two configs share storage in the texture info, so each helper fills only the one that its
  // type selects.
  auto pixel_buffer = [](FlutterDesktopPixelBufferTextureCallback callback) {
    FlutterDesktopTextureInfo info{};
    info.type = kFlutterDesktopPixelBufferTexture;
    info.pixel_buffer_config.callback = callback;
    return info;
  };
  auto gpu_surface = [](size_t struct_size, FlutterDesktopGpuSurfaceType type,
                        FlutterDesktopGpuSurfaceTextureCallback callback) {
    FlutterDesktopTextureInfo info{};
    info.type = kFlutterDesktopGpuSurfaceTexture;
    info.gpu_surface_config.struct_size = struct_size;
    info.gpu_surface_config.type = type;
    info.gpu_surface_config.callback = callback;
    return info;
  };
  // The size tells the engine how much of the config the caller filled in. One byte less than the
  // full struct is already refused.
  constexpr size_t kConfigSize = sizeof(FlutterDesktopGpuSurfaceTextureConfig);
  struct Case {
    const char* name;
    FlutterDesktopTextureInfo info;
    bool registered;
  };
  const Case cases[] = {
      {"pixel buffer", pixel_buffer(NoFrame), true},
      {"pixel buffer without callback", pixel_buffer(nullptr), false},
      {"shared handle surface", gpu_surface(kConfigSize, kFlutterDesktopGpuSurfaceTypeDxgiSharedHandle, NoSurface),
       true},
      {"texture surface", gpu_surface(kConfigSize, kFlutterDesktopGpuSurfaceTypeD3d11Texture2D, NoSurface), true},
      {"surface of no type", gpu_surface(kConfigSize, kFlutterDesktopGpuSurfaceTypeNone, NoSurface), false},
      {"surface config cut short", gpu_surface(kConfigSize - 1, kFlutterDesktopGpuSurfaceTypeD3d11Texture2D, NoSurface),
       false},
      {"surface without callback", gpu_surface(kConfigSize, kFlutterDesktopGpuSurfaceTypeD3d11Texture2D, nullptr),
       false},
  };
  // Nothing is unregistered during the loop, so each new id must differ from all those handed out
  // before it.
  std::vector<int64_t> ids;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t id = FlutterDesktopTextureRegistrarRegisterExternalTexture(textures, &c.info);
    if (c.registered) {
      EXPECT_GE(id, 0);
      EXPECT_THAT(ids, ::testing::Not(::testing::Contains(id)));
      ids.push_back(id);
    } else {
      EXPECT_EQ(id, -1);
    }
  }
  EXPECT_EQ(FlutterDesktopTextureRegistrarRegisterExternalTexture(textures, nullptr), -1);
  EXPECT_THAT(ids, ::testing::Not(::testing::Contains(-1)));
}

TEST_F(StandinEngineTest, TextureFramesAreAcceptedUntilItIsUnregistered) {
  Controller controller = CreateController(kIdleScript);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopTextureRegistrarRef textures =
      FlutterDesktopEngineGetTextureRegistrar(FlutterDesktopViewControllerGetEngine(controller.get()));
  FlutterDesktopTextureInfo info{};
  info.type = kFlutterDesktopPixelBufferTexture;
  info.pixel_buffer_config.callback = NoFrame;
  int64_t id = FlutterDesktopTextureRegistrarRegisterExternalTexture(textures, &info);
  ASSERT_GE(id, 0);
  EXPECT_TRUE(FlutterDesktopTextureRegistrarMarkExternalTextureFrameAvailable(textures, id));
  // Only one texture is registered here, so an id 1000 higher is unknown to the registrar.
  EXPECT_FALSE(FlutterDesktopTextureRegistrarMarkExternalTextureFrameAvailable(textures, id + 1000));

  int released = 0;
  // Captures nothing so that it converts to a plain function pointer; the counter travels as user
  // data instead.
  auto count = [](void* user_data) { ++*static_cast<int*>(user_data); };
  FlutterDesktopTextureRegistrarUnregisterExternalTexture(textures, id, count, &released);
  // Checked with no message pumping in between: the release callback must have run by the time the
  // unregister call returns.
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(FlutterDesktopTextureRegistrarMarkExternalTextureFrameAvailable(textures, id));
  // Unregistering what is not there still lets its owner go on.
  FlutterDesktopTextureRegistrarUnregisterExternalTexture(textures, id, count, &released);
  EXPECT_EQ(released, 2);
  // The callback is optional, even for an id that is no longer registered.
  FlutterDesktopTextureRegistrarUnregisterExternalTexture(textures, id, nullptr, nullptr);
}

// ---- Top-level window proc delegates ----

struct DelegateLog {
  // Messages in the order they reached one delegate. Its address is registered as user data, so
  // the log must stay in place while the delegate can be called.
  std::vector<UINT> seen;
};

bool HandlesUserMessage(HWND, UINT message, WPARAM, LPARAM, void* user_data, LRESULT* result) {
  // Recorded before deciding, so a message shows up in the log whether or not it is then handled.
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

// Delegates are asked in the order of registration, across registrars. WM_USER + 5 stops at the
// first one, which sets the result to 77; WM_USER + 6 is declined by it and goes on to the second.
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

  // A delegate is removed by its function, through the registrar that added it. The first log then
  // stays at two entries although WM_USER + 5 is sent again, and nobody handles that message any
  // more.
  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(registrar, HandlesUserMessage);
  EXPECT_FALSE(FlutterDesktopViewControllerHandleTopLevelWindowProc(controller.get(), nullptr, WM_USER + 5, 0, 0,
                                                                    &result));
  EXPECT_EQ(first.seen.size(), 2u);
}

// ---- DPI ----

TEST(StandinDpiTest, OverrideThenEnvironmentThenTheMachine) {
  struct Case {
    // An override of 0 means none. The rows step down the order of precedence: 192 wins over the
    // environment's 120, 120 wins over the machine, and text that is not a number counts as unset
    // and gives 96.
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
    // A null value deletes the variable. Both settings are written in every round, so nothing
    // carries over from the row before.
    SetEnvironmentVariableW(L"STANDIN_DPI", c.environment);
    StandinSetMonitorDpi(c.override_dpi);
    EXPECT_EQ(FlutterDesktopGetDpiForMonitor(monitor), c.expected);
    // Even without a window the answer follows the same order.
    EXPECT_EQ(FlutterDesktopGetDpiForHWND(nullptr), c.expected);
  }
  // Both settings belong to the process and would change the DPI that later cases see.
  StandinSetMonitorDpi(0);
  SetEnvironmentVariableW(L"STANDIN_DPI", nullptr);
}

TEST_F(StandinEngineTest, AListOfEventsKeepsTheirLinesOnly) {
  SetEnvironmentVariableW(L"STANDIN_UI_REPORT_EVENTS", L"first-frame,link");
  for (const char* line : {"engine 1 first-frame", "engine 12 link a b", "engine 1 run main", "dpi monitor 96",
                           "link-dispatch delivered", "engine 1 link-hang 50", "link first-frame", "engine 3"}) {
    StandinReport(line);
  }
  SetEnvironmentVariableW(L"STANDIN_UI_REPORT_EVENTS", nullptr);
  EXPECT_THAT(report.Lines(), ElementsAre("engine 1 first-frame", "engine 12 link a b", "link first-frame"));
}

// Each query adds one line that names what was asked about and the value returned. The 96 in the
// second line relies on the override being cleared and STANDIN_DPI being unset.
TEST_F(StandinEngineTest, EachDpiAskedIsReported) {
  StandinSetMonitorDpi(144);
  FlutterDesktopGetDpiForMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  StandinSetMonitorDpi(0);
  FlutterDesktopGetDpiForHWND(GetDesktopWindow());
  EXPECT_THAT(report.Lines(), ElementsAre("dpi monitor 144", "dpi window 96"));
}

}  // namespace
