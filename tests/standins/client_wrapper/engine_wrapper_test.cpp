// The engine-facing wrapper classes over the stand-in embedding: what they hand the
// engine, what they answer when the engine is missing or not running, that replies and
// frame callbacks reach the UI exactly once, and the plugin-facing registrar, window
// delegates and textures.
#include <flutter/binary_messenger.h>
#include <flutter/dart_project.h>
#include <flutter/encodable_value.h>
#include <flutter/flutter_engine.h>
#include <flutter/flutter_view_controller.h>
#include <flutter/method_channel.h>
#include <flutter/method_result_functions.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>
#include <flutter/texture_registrar.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <optional>
#include <string>
#include <vector>

#include "captured_stderr.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace flutter {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing_support::CapturedStderr;

// Compared with the whole captured text, so the line break at the end is part of what is expected.
constexpr char kRegistrarRefused[] =
    "Cannot get plugin registrar on an engine that isn't running; call Run first.\n";

// Gives each test its own folder, which holds both the UI data it runs and the report that is read
// back to see what the engine was handed.
class EngineWrapperTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without a usable folder.
  void SetUp() override { ASSERT_TRUE(folder.Ok()); }

  // A project of the case's own data folder running script.
  DartProject Project(const std::string& script, std::vector<std::string> arguments = {}) {
    // An ASSERT would not compile here, because it returns without a value. A further call within
    // one test writes the script for the next engine into the same data folder.
    EXPECT_TRUE(WriteUiData(folder, L"data", script));
    DartProject project(folder.PathOf(L"data"));
    project.set_dart_entrypoint_arguments(std::move(arguments));
    return project;
  }

  // Waits for a line such as "engine 1 script-done", with the number taken from NewestEngine().
  // Messages are pumped while waiting, because the engine's work reaches this thread through them,
  // and the wait gives up after five seconds.
  bool PumpUntilReported(int engine, const std::string& what) {
    std::string line = "engine " + std::to_string(engine) + " " + what;
    return PumpMessagesUntil([&] { return report.Has(line); }, 5s);
  }

  // The order of these three members matters: the report is built from the folder and the scope
  // from the report, and they are destroyed in the opposite order.
  TempFolder folder;
  UiReport report{folder};
  ScopedUiReport report_scope{report};
};

TEST_F(EngineWrapperTest, ViewControllerRunsTheProjectWithItsEntrypointAndArguments) {
  struct Case {
    const char* name;
    std::string entrypoint;  // empty: left unset
    std::vector<std::string> arguments;
    std::string run_line;
  };
  // The second case carries a non-ASCII UTF-8 argument and an empty one, so losing either, or
  // changing the encoding, shows up in the comparison of arguments.
  const Case cases[] = {
      {"default entrypoint without arguments", "", {}, "run main"},
      {"default entrypoint with arguments", "", {"--cm", "\xC3\xBC", ""}, "run main"},
      {"named entrypoint", "secondaryMain", {"x"}, "run secondaryMain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DartProject project = Project("frame never\n", c.arguments);
    // An empty name is handed over as well and has to end up as "main".
    project.set_dart_entrypoint(c.entrypoint);
    // Lives for one round, so its engine is gone before the next round starts another.
    FlutterViewController controller(320, 240, project);
    ASSERT_TRUE(controller.view());
    EXPECT_TRUE(IsWindow(controller.view()->GetNativeWindow()));
    EXPECT_EQ(controller.view_id(), 0);
    // Read anew in each round, since the report collects the lines of all engines of this test.
    int engine = report.NewestEngine();
    EXPECT_THAT(report.EngineLines(engine), testing::Contains(c.run_line));
    EXPECT_EQ(report.EntrypointArguments(engine), c.arguments);
    // The stand-in engine handles no external window's messages.
    EXPECT_FALSE(controller.engine()->ProcessExternalWindowMessage(GetDesktopWindow(), WM_ACTIVATE, WA_ACTIVE, 0));
  }
}

TEST_F(EngineWrapperTest, FailedViewControllerHasNoViewAndAnEngineThatIsGone) {
  // Has to exist before the controller, because the first message is written while the controller
  // is being constructed.
  CapturedStderr stderr_text;
  // No data folder at all: the embedding refuses the engine.
  FlutterViewController controller(320, 240, DartProject(folder.PathOf(L"missing")));
  EXPECT_FALSE(controller.view());
  // The wrapper object for the engine exists even though there is no view. Callers therefore get a
  // usable pointer whose messenger is null and whose registrar request is refused.
  ASSERT_TRUE(controller.engine());
  EXPECT_EQ(stderr_text.text(), "Failed to create view controller.\n");
  EXPECT_FALSE(controller.engine()->messenger());
  EXPECT_EQ(controller.engine()->GetRegistrarForPlugin("DesktopDropPlugin"), nullptr);
  // The capture keeps what was written earlier, so the expected text is the first message followed
  // by the second.
  EXPECT_EQ(stderr_text.text(), std::string("Failed to create view controller.\n") + kRegistrarRefused);
  // Neither call may depend on a view or a running engine; the message handler answers with an
  // empty optional.
  controller.ForceRedraw();
  EXPECT_FALSE(controller.HandleTopLevelWindowProc(nullptr, WM_NULL, 0, 0));
}

TEST_F(EngineWrapperTest, RegistrarsComeOnlyFromARunningEngine) {
  FlutterEngine engine(Project("frame never\n"));
  // The messenger is there before Run, unlike a registrar, so handlers can be set up before the UI
  // starts.
  ASSERT_TRUE(engine.messenger());
  // The embedding refuses a registrar before the engine runs.
  EXPECT_EQ(engine.GetRegistrarForPlugin("DesktopDropPlugin"), nullptr);
  ASSERT_TRUE(engine.Run());
  EXPECT_THAT(report.EngineLines(report.NewestEngine()), testing::Contains("registrar-refused DesktopDropPlugin"));
  EXPECT_NE(engine.GetRegistrarForPlugin("DesktopDropPlugin"), nullptr);
  {
    // The block ends this capture before the shutdown. The later capture has a buffer of its own
    // and is compared with the registrar message alone.
    CapturedStderr stderr_text;
    EXPECT_FALSE(engine.Run());
    EXPECT_EQ(stderr_text.text(), "Cannot run an engine more than once.\n");
  }
  // After this the wrapper still exists but has no engine behind it, so it refuses by itself and
  // prints the message.
  engine.ShutDown();
  EXPECT_FALSE(engine.messenger());
  CapturedStderr stderr_text;
  EXPECT_EQ(engine.GetRegistrarForPlugin("DesktopDropPlugin"), nullptr);
  EXPECT_EQ(stderr_text.text(), kRegistrarRefused);
}

TEST_F(EngineWrapperTest, CallsFromTheUiAreAnsweredThroughTheEngineMessenger) {
  FlutterViewController controller(320, 240,
                                   Project("frame never\ncall test/wrapper add 2\ncall test/wrapper fail\n"));
  ASSERT_TRUE(controller.engine());
  // The handler is in place before messages are pumped, so the calls in the script, which are
  // waited for further down, find it.
  MethodChannel<> channel(controller.engine()->messenger(), "test/wrapper", &StandardMethodCodec::GetInstance());
  channel.SetMethodCallHandler([](const MethodCall<>& call, std::unique_ptr<MethodResult<>> result) {
    if (call.method_name() == "add") {
      // LongValue reads a 32-bit or a 64-bit integer alike. The script sends 2, so the reply is 3,
      // encoded as a 32-bit value.
      result->Success(EncodableValue(static_cast<int32_t>(call.arguments()->LongValue() + 1)));
    } else {
      result->Error("failed", "as asked");
    }
  });
  int engine = report.NewestEngine();
  ASSERT_TRUE(PumpUntilReported(engine, "script-done"));
  // The error line ends in null because the handler gives a code and a message but no details.
  // Other lines of the engine are allowed, so only these two are required.
  EXPECT_THAT(report.EngineLines(engine),
              IsSupersetOf({"reply test/wrapper add success 3", "reply test/wrapper fail error \"failed\" \"as asked\" null"}));
}

TEST_F(EngineWrapperTest, AReplyIsSentOnceWhicheverCopyAnswers) {
  FlutterViewController controller(320, 240, Project("frame never\ncall test/raw ping\n"));
  ASSERT_TRUE(controller.engine());
  EncodableValue first("first");
  EncodableValue second("second");
  controller.engine()->messenger()->SetMessageHandler(
      "test/raw", [&](const uint8_t*, size_t, BinaryReply reply) {
        BinaryReply copy = reply;
        std::unique_ptr<std::vector<uint8_t>> answer = StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(&first);
        copy(answer->data(), answer->size());
        answer = StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(&second);
        reply(answer->data(), answer->size());
      });
  // The handler runs only while messages are pumped, so starting the capture here is early enough
  // for its message.
  CapturedStderr stderr_text;
  int engine = report.NewestEngine();
  ASSERT_TRUE(PumpUntilReported(engine, "script-done"));
  EXPECT_THAT(report.EngineLines(engine), testing::Contains("reply test/raw ping success \"first\""));
  EXPECT_THAT(report.EngineLines(engine), testing::Not(testing::Contains("reply test/raw ping success \"second\"")));
  // The exact comparison also shows that the message appears once and that nothing else was
  // written.
  EXPECT_EQ(stderr_text.text(), "Error: Response can be set only once. Ignoring duplicate response.\n");
}

TEST_F(EngineWrapperTest, InvokeMethodGetsTheUiAnswerLater) {
  FlutterViewController controller(320, 240, Project("frame never\n"));
  ASSERT_TRUE(controller.engine());
  MethodChannel<> channel(controller.engine()->messenger(), "test/to-ui", &StandardMethodCodec::GetInstance());
  bool not_implemented = false;
  // Only the third callback is set, for "not implemented", which is the answer this test expects
  // from a UI that does not know the method.
  channel.InvokeMethod("anything", nullptr,
                       std::make_unique<MethodResultFunctions<>>(nullptr, nullptr, [&] { not_implemented = true; }));
  // The answer must not arrive inside InvokeMethod itself; it comes when messages are pumped.
  EXPECT_FALSE(not_implemented);
  EXPECT_TRUE(PumpMessagesUntil([&] { return not_implemented; }, 5s));
}

TEST_F(EngineWrapperTest, NextFrameCallbackRunsOnceAndMaySetTheNextOne) {
  FlutterViewController controller(320, 240, Project("frame now\n"));
  ASSERT_TRUE(controller.engine());
  int first = 0;
  int second = 0;
  FlutterEngine* engine = controller.engine();
  // Sets the second callback from within the first. The engine must therefore not clear its stored
  // callback after running it, or the new one would be lost.
  engine->SetNextFrameCallback([&] {
    ++first;
    engine->SetNextFrameCallback([&] { ++second; });
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return first == 1; }, 5s));
  // The second callback waits for another frame, which this asks for.
  controller.ForceRedraw();
  ASSERT_TRUE(PumpMessagesUntil([&] { return second == 1; }, 5s));
  // No callback is set any more. One further frame and a short time of pumping give a callback
  // that was wrongly kept the chance to run again and raise a count.
  controller.ForceRedraw();
  PumpMessagesFor(100ms);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(EngineWrapperTest, AReplyGivenAfterTheEngineIsGoneIsDropped) {
  // Held by pointer so that the test can end the engine while the reply is still kept.
  auto controller = std::make_unique<FlutterViewController>(320, 240, Project("frame never\ncall test/late ping\n"));
  ASSERT_TRUE(controller->view());
  BinaryReply kept;
  // Moves the reply out and returns without answering, so the call is still open when the
  // controller goes.
  controller->engine()->messenger()->SetMessageHandler(
      "test/late", [&](const uint8_t*, size_t, BinaryReply reply) { kept = std::move(reply); });
  ASSERT_TRUE(PumpMessagesUntil([&] { return static_cast<bool>(kept); }, 5s));
  controller.reset();

  CapturedStderr stderr_text;
  std::unique_ptr<std::vector<uint8_t>> answer = StandardMethodCodec::GetInstance().EncodeSuccessEnvelope();
  // Answers twice, and not even the message about a duplicate may appear: with the engine gone,
  // the reply is dropped before that matters.
  kept(answer->data(), answer->size());
  kept(answer->data(), answer->size());
  EXPECT_EQ(stderr_text.text(), "");
}

// Records its own end.
class TrackedPlugin : public Plugin {
 public:
  // The flag belongs to the caller and is written in the destructor, so it must outlive the
  // plugin.
  explicit TrackedPlugin(bool* destroyed) : destroyed(destroyed) {}
  ~TrackedPlugin() override { *destroyed = true; }

 private:
  bool* destroyed;
};

TEST_F(EngineWrapperTest, ManagerKeepsOneRegistrarPerEngineRegistrarUntilTheEngineGoes) {
  auto controller = std::make_unique<FlutterViewController>(320, 240, Project("frame never\n"));
  ASSERT_TRUE(controller->view());
  // The engine's own registrar is the key under which the manager keeps its wrapper: asking twice
  // with this one gives the same object, while the one for "Other" gives a different object.
  FlutterDesktopPluginRegistrarRef core = controller->engine()->GetRegistrarForPlugin("Tracked");
  PluginRegistrarManager* manager = PluginRegistrarManager::GetInstance();
  PluginRegistrarWindows* registrar = manager->GetRegistrar<PluginRegistrarWindows>(core);
  EXPECT_EQ(manager->GetRegistrar<PluginRegistrarWindows>(core), registrar);
  EXPECT_NE(manager->GetRegistrar<PluginRegistrarWindows>(controller->engine()->GetRegistrarForPlugin("Other")),
            registrar);
  ASSERT_TRUE(registrar->GetView());
  EXPECT_EQ(registrar->GetView()->GetNativeWindow(), controller->view()->GetNativeWindow());
  // The controller's single view has id 0, so looking it up by id leads to the same native window,
  // and id 1 finds nothing.
  ASSERT_TRUE(registrar->GetViewById(0));
  EXPECT_EQ(registrar->GetViewById(0)->GetNativeWindow(), controller->view()->GetNativeWindow());
  EXPECT_EQ(registrar->GetViewById(1), nullptr);
  EXPECT_TRUE(registrar->messenger());
  EXPECT_TRUE(registrar->texture_registrar());
  bool destroyed = false;
  registrar->AddPlugin(std::make_unique<TrackedPlugin>(&destroyed));

  // Ending the engine must destroy the registrar and with it the plugin. It is done explicitly
  // here because the flag was declared after the controller and would otherwise leave scope first.
  controller.reset();
  EXPECT_TRUE(destroyed);
}

TEST_F(EngineWrapperTest, TopLevelMessagesReachEveryDelegateAndTheFirstAnswerWins) {
  FlutterViewController controller(320, 240, Project("frame never\n"));
  ASSERT_TRUE(controller.view());
  PluginRegistrarWindows* registrar = PluginRegistrarManager::GetInstance()->GetRegistrar<PluginRegistrarWindows>(
      controller.engine()->GetRegistrarForPlugin("Delegates"));
  std::vector<std::string> seen;
  int first = registrar->RegisterTopLevelWindowProcDelegate(
      [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Notes the distance from WM_USER, so WM_USER + 1 is recorded as "first 1".
        seen.push_back("first " + std::to_string(message - WM_USER));
        // Answers this one message and returns an empty optional for others, which leaves the
        // result to a later delegate.
        if (message == WM_USER + 1) return 11;
        return std::nullopt;
      });
  registrar->RegisterTopLevelWindowProcDelegate([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    seen.push_back("second " + std::to_string(message - WM_USER));
    return 22;
  });

  // Both delegates see the first message, though the answer is already settled at 11. For the
  // second message the first delegate has no answer, so 22 counts. Once the first delegate is
  // removed, the first message gives 22 as well.
  EXPECT_EQ(controller.HandleTopLevelWindowProc(nullptr, WM_USER + 1, 0, 0), std::optional<LRESULT>(11));
  EXPECT_EQ(controller.HandleTopLevelWindowProc(nullptr, WM_USER + 2, 0, 0), std::optional<LRESULT>(22));
  registrar->UnregisterTopLevelWindowProcDelegate(first);
  EXPECT_EQ(controller.HandleTopLevelWindowProc(nullptr, WM_USER + 1, 0, 0), std::optional<LRESULT>(22));
  // The full order of calls: two for each of the first two messages, then a single one after the
  // removal.
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2", "second 1"}));
}

TEST_F(EngineWrapperTest, TexturesAreRegisteredMarkedAndUnregisteredThroughThePluginRegistrar) {
  FlutterViewController controller(320, 240, Project("frame never\n"));
  ASSERT_TRUE(controller.view());
  TextureRegistrar* textures = PluginRegistrarManager::GetInstance()
                                   ->GetRegistrar<PluginRegistrarWindows>(
                                       controller.engine()->GetRegistrarForPlugin("Textures"))
                                   ->texture_registrar();
  ASSERT_TRUE(textures);
  // The callbacks supply no pixels; this test is about registration, and its UI script asks for no
  // frame.
  TextureVariant pixels(PixelBufferTexture([](size_t, size_t) -> const FlutterDesktopPixelBuffer* { return nullptr; }));
  TextureVariant surface(GpuSurfaceTexture(kFlutterDesktopGpuSurfaceTypeDxgiSharedHandle,
                                           [](size_t, size_t) -> const FlutterDesktopGpuSurfaceDescriptor* {
                                             return nullptr;
                                           }));
  // A surface without a type cannot be registered, which shows below as the id -1.
  TextureVariant untyped(GpuSurfaceTexture(kFlutterDesktopGpuSurfaceTypeNone,
                                           [](size_t, size_t) -> const FlutterDesktopGpuSurfaceDescriptor* {
                                             return nullptr;
                                           }));
  // The registrar is given the addresses of the variants, which live until the end of the test and
  // so outlast both registrations.
  int64_t pixels_id = textures->RegisterTexture(&pixels);
  int64_t surface_id = textures->RegisterTexture(&surface);
  EXPECT_GE(pixels_id, 0);
  EXPECT_GE(surface_id, 0);
  EXPECT_NE(pixels_id, surface_id);
  EXPECT_EQ(textures->RegisterTexture(&untyped), -1);

  EXPECT_TRUE(textures->MarkTextureFrameAvailable(pixels_id));
  bool released = false;
  textures->UnregisterTexture(pixels_id, [&] { released = true; });
  // Checked without pumping messages, so the release callback has to run before UnregisterTexture
  // returns.
  EXPECT_TRUE(released);
  // An id is dead once it is unregistered, and marking a frame for it is refused.
  EXPECT_FALSE(textures->MarkTextureFrameAvailable(pixels_id));
  // The form without a callback reports its success as a return value instead.
  EXPECT_TRUE(textures->UnregisterTexture(surface_id));
  EXPECT_FALSE(textures->MarkTextureFrameAvailable(surface_id));
}

// The words of an object, for the layouts that modules built against different copies of
// the wrapper share.
template <typename T>
const void* WordOf(const T& object, size_t index) {
  // Views the object as an array of pointers. Word 0 is the vtable pointer, and word 2 starts 16
  // bytes in on a 64-bit build. The index is not checked, so it must stay within the size of the
  // object.
  return reinterpret_cast<const void* const*>(&object)[index];
}

TEST_F(EngineWrapperTest, ObjectsThatCrossModulesHaveFlutterLayouts) {
  // FlutterView: vtable, the embedding's view.
  EXPECT_TRUE(std::has_virtual_destructor_v<FlutterView>);
  EXPECT_EQ(sizeof(FlutterView), 2 * sizeof(void*));
  // A made-up address that serves only to be recognised again in word 1; nothing here reads
  // through it.
  auto* fake_view = reinterpret_cast<FlutterDesktopViewRef>(static_cast<uintptr_t>(0x5678));
  FlutterView view(fake_view);
  EXPECT_EQ(WordOf(view, 1), fake_view);

  // FlutterViewController: vtable, the embedding's controller, the engine (a shared
  // pointer), the view.
  EXPECT_TRUE(std::has_virtual_destructor_v<FlutterViewController>);
  // The shared pointer takes two words, so the order is vtable 0, embedding's controller 1, engine
  // 2 and 3, view 4. Adding or reordering a member moves these positions and breaks modules built
  // with another copy of the class.
  EXPECT_EQ(sizeof(FlutterViewController), 2 * sizeof(void*) + sizeof(std::shared_ptr<FlutterEngine>) +
                                               sizeof(std::unique_ptr<FlutterView>));
  FlutterViewController controller(320, 240, Project("frame never\n"));
  ASSERT_TRUE(controller.view());
  EXPECT_NE(WordOf(controller, 1), nullptr);
  // The first word of the shared pointer is the plain engine pointer, so it equals what engine()
  // returns.
  EXPECT_EQ(WordOf(controller, 2), controller.engine());
  EXPECT_EQ(WordOf(controller, 4), controller.view());

  // FlutterEngine: vtable, the embedding's engine, the messenger, two flags, the
  // next-frame callback.
  EXPECT_TRUE(std::has_virtual_destructor_v<FlutterEngine>);
  // The four words are the vtable, the engine, the messenger and the two flags, which are padded
  // to one word so that the callback after them is aligned.
  EXPECT_EQ(sizeof(FlutterEngine), 4 * sizeof(void*) + sizeof(std::function<void()>));
  EXPECT_EQ(WordOf(*controller.engine(), 2), controller.engine()->messenger());
}

}  // namespace
}  // namespace flutter
