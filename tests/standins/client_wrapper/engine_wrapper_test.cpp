// The engine-facing wrapper classes over the stand-in embedding: what they hand the
// engine, what they answer when the engine is missing or not running, and that replies
// and frame callbacks reach the UI exactly once.
#include <flutter/binary_messenger.h>
#include <flutter/encodable_value.h>
#include <flutter/flutter_engine.h>
#include <flutter/flutter_view_controller.h>
#include <flutter/method_channel.h>
#include <flutter/method_result_functions.h>
#include <flutter/standard_method_codec.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "captured_stderr.h"
#include "launcher/app_bundle.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace flutter {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing_support::CapturedStderr;

constexpr char kRegistrarRefused[] =
    "Cannot get plugin registrar on an engine that isn't running; call Run first.\n";

class EngineWrapperTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Ok()); }

  // A bundle of the case's own data folder running script.
  AppBundle Bundle(const std::string& script, std::vector<std::string> arguments = {}) {
    EXPECT_TRUE(WriteUiData(folder_, L"data", script));
    AppBundle bundle(folder_.PathOf(L"data"));
    bundle.entrypoint_arguments = std::move(arguments);
    return bundle;
  }

  bool PumpUntilReported(int engine, const std::string& what) {
    std::string line = "engine " + std::to_string(engine) + " " + what;
    return PumpMessagesUntil([&] { return report_.Has(line); }, 5s);
  }

  TempFolder folder_;
  UiReport report_{folder_};
  ScopedUiReport report_scope_{report_};
};

TEST_F(EngineWrapperTest, ViewControllerRunsTheBundleWithItsEntrypointArguments) {
  const std::vector<std::vector<std::string>> cases = {{}, {"--cm", "\xC3\xBC", ""}};
  for (const std::vector<std::string>& arguments : cases) {
    FlutterViewController controller(320, 240, Bundle("frame never\n", arguments));
    ASSERT_TRUE(controller.engine());
    ASSERT_TRUE(controller.view());
    EXPECT_TRUE(IsWindow(controller.view()->GetNativeWindow()));
    int engine = report_.NewestEngine();
    EXPECT_THAT(report_.EngineLines(engine), testing::Contains("run main"));
    EXPECT_EQ(report_.EntrypointArguments(engine), arguments);
  }
}

TEST_F(EngineWrapperTest, FailedViewControllerHasNeitherEngineNorView) {
  CapturedStderr stderr_text;
  // No data folder at all: the embedding refuses the engine.
  FlutterViewController controller(320, 240, AppBundle(folder_.PathOf(L"missing")));
  EXPECT_FALSE(controller.engine());
  EXPECT_FALSE(controller.view());
  EXPECT_THAT(stderr_text.text(), HasSubstr("Failed to create view controller.\n"));
  controller.ForceRedraw();
  EXPECT_FALSE(controller.HandleTopLevelWindowProc(nullptr, WM_NULL, 0, 0));
}

TEST_F(EngineWrapperTest, RegistrarsComeOnlyFromARunningEngine) {
  FlutterEngine engine(Bundle("frame never\n"));
  ASSERT_TRUE(engine.messenger());
  {
    CapturedStderr stderr_text;
    EXPECT_EQ(engine.GetRegistrarForPlugin("DesktopDropPlugin"), nullptr);
    EXPECT_EQ(stderr_text.text(), kRegistrarRefused);
  }
  ASSERT_TRUE(engine.Run());
  EXPECT_NE(engine.GetRegistrarForPlugin("DesktopDropPlugin"), nullptr);
  {
    CapturedStderr stderr_text;
    EXPECT_FALSE(engine.Run());
    EXPECT_EQ(stderr_text.text(), "Cannot run an engine more than once.\n");
  }
  engine.ShutDown();
  EXPECT_FALSE(engine.messenger());
  CapturedStderr stderr_text;
  EXPECT_EQ(engine.GetRegistrarForPlugin("DesktopDropPlugin"), nullptr);
  EXPECT_EQ(stderr_text.text(), kRegistrarRefused);
}

TEST_F(EngineWrapperTest, CallsFromTheUiAreAnsweredThroughTheEngineMessenger) {
  FlutterViewController controller(320, 240,
                                   Bundle("frame never\ncall test/wrapper add 2\ncall test/wrapper fail\n"));
  ASSERT_TRUE(controller.engine());
  MethodChannel<> channel(controller.engine()->messenger(), "test/wrapper", &StandardMethodCodec::GetInstance());
  channel.SetMethodCallHandler([](const MethodCall<>& call, std::unique_ptr<MethodResult<>> result) {
    if (call.method_name() == "add") {
      result->Success(EncodableValue(static_cast<int32_t>(call.arguments()->LongValue() + 1)));
    } else {
      result->Error("failed", "as asked");
    }
  });
  int engine = report_.NewestEngine();
  ASSERT_TRUE(PumpUntilReported(engine, "script-done"));
  EXPECT_THAT(report_.EngineLines(engine),
              IsSupersetOf({"reply test/wrapper add success 3", "reply test/wrapper fail error \"failed\" \"as asked\" null"}));
}

TEST_F(EngineWrapperTest, AReplyIsSentOnceWhicheverCopyAnswers) {
  FlutterViewController controller(320, 240, Bundle("frame never\ncall test/raw ping\n"));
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
  CapturedStderr stderr_text;
  int engine = report_.NewestEngine();
  ASSERT_TRUE(PumpUntilReported(engine, "script-done"));
  EXPECT_THAT(report_.EngineLines(engine), testing::Contains("reply test/raw ping success \"first\""));
  EXPECT_THAT(report_.EngineLines(engine), testing::Not(testing::Contains("reply test/raw ping success \"second\"")));
  EXPECT_EQ(stderr_text.text(), "Error: Response can be set only once. Ignoring duplicate response.\n");
}

TEST_F(EngineWrapperTest, InvokeMethodGetsTheUiAnswerLater) {
  FlutterViewController controller(320, 240, Bundle("frame never\n"));
  ASSERT_TRUE(controller.engine());
  MethodChannel<> channel(controller.engine()->messenger(), "test/to-ui", &StandardMethodCodec::GetInstance());
  bool not_implemented = false;
  channel.InvokeMethod("anything", nullptr,
                       std::make_unique<MethodResultFunctions<>>(nullptr, nullptr, [&] { not_implemented = true; }));
  EXPECT_FALSE(not_implemented);
  EXPECT_TRUE(PumpMessagesUntil([&] { return not_implemented; }, 5s));
}

TEST_F(EngineWrapperTest, NextFrameCallbackRunsOnceAndMaySetTheNextOne) {
  FlutterViewController controller(320, 240, Bundle("frame now\n"));
  ASSERT_TRUE(controller.engine());
  int first = 0;
  int second = 0;
  FlutterEngine* engine = controller.engine();
  engine->SetNextFrameCallback([&] {
    ++first;
    engine->SetNextFrameCallback([&] { ++second; });
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return first == 1; }, 5s));
  controller.ForceRedraw();
  ASSERT_TRUE(PumpMessagesUntil([&] { return second == 1; }, 5s));
  controller.ForceRedraw();
  PumpMessagesFor(100ms);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace flutter
