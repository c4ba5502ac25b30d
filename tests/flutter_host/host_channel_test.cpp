#include "flutter_host/host_channel.h"

#include <windows.h>

#include <flutter/binary_messenger.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// Keeps the handlers that channels register, so a test can deliver messages to them.
class RecordingMessenger : public flutter::BinaryMessenger {
 public:
  void Send(const std::string&, const uint8_t*, size_t, flutter::BinaryReply) const override {}
  void SetMessageHandler(const std::string& channel, flutter::BinaryMessageHandler handler) override {
    handlers[channel] = std::move(handler);
  }

  std::map<std::string, flutter::BinaryMessageHandler> handlers;
};

const flutter::StandardMethodCodec& Codec() { return flutter::StandardMethodCodec::GetInstance(); }

std::vector<uint8_t> SuccessReply(bool value) {
  EncodableValue result(value);
  return *Codec().EncodeSuccessEnvelope(&result);
}

// Delivers one encoded call to the host channel's handler; the reply bytes, or nothing
// when the handler never replied. An empty reply means "not implemented".
std::optional<std::vector<uint8_t>> CallHostChannel(RecordingMessenger& messenger,
                                                    const std::string& method,
                                                    std::unique_ptr<EncodableValue> arguments) {
  auto handler = messenger.handlers.find(kHostChannelName);
  if (handler == messenger.handlers.end()) return std::nullopt;
  flutter::MethodCall<EncodableValue> call(method, std::move(arguments));
  std::unique_ptr<std::vector<uint8_t>> message = Codec().EncodeMethodCall(call);
  std::optional<std::vector<uint8_t>> reply;
  handler->second(message->data(), message->size(), [&reply](const uint8_t* data, size_t size) {
    reply.emplace(data, data + size);
  });
  return reply;
}

POINT CursorPosition() {
  POINT position{};
  GetCursorPos(&position);
  return position;
}

constexpr POINT kStart{500, 400};

class HostChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterHostChannel(&messenger);
    SetCursorPos(kStart.x, kStart.y);
    ASSERT_EQ(CursorPosition().x, kStart.x);
    ASSERT_EQ(CursorPosition().y, kStart.y);
  }

  RecordingMessenger messenger;
};

struct BumpCase {
  const char* name;
  std::string method;
  std::optional<EncodableValue> arguments;  // nothing: the call has no arguments at all
  bool implemented;
  POINT expected_move;
};

std::vector<BumpCase> BumpCases() {
  return {
      {"MapMovesBothAxes", "bumpMouse",
       EncodableValue(EncodableMap{{EncodableValue("dx"), EncodableValue(5)},
                                   {EncodableValue("dy"), EncodableValue(-3)}}),
       true, {5, -3}},
      {"ListMovesBothAxes", "bumpMouse", EncodableValue(EncodableList{EncodableValue(5), EncodableValue(-3)}),
       true, {5, -3}},
      {"MapWithDxOnlyMovesAlongX", "bumpMouse",
       EncodableValue(EncodableMap{{EncodableValue("dx"), EncodableValue(7)}}), true, {7, 0}},
      {"ListWithOneElementMovesAlongX", "bumpMouse", EncodableValue(EncodableList{EncodableValue(7)}), true,
       {7, 0}},
      {"DoubleOffsetCountsAsZero", "bumpMouse",
       EncodableValue(EncodableMap{{EncodableValue("dx"), EncodableValue(5.0)},
                                   {EncodableValue("dy"), EncodableValue(-3)}}),
       true, {0, -3}},
      {"SixtyFourBitOffsetCountsAsZero", "bumpMouse",
       EncodableValue(EncodableList{EncodableValue(int64_t{5}), EncodableValue(-3)}), true, {0, -3}},
      {"StringOffsetCountsAsZero", "bumpMouse",
       EncodableValue(EncodableList{EncodableValue("5"), EncodableValue(-3)}), true, {0, -3}},
      {"WrongCaseKeysCountAsZero", "bumpMouse",
       EncodableValue(EncodableMap{{EncodableValue("DX"), EncodableValue(5)},
                                   {EncodableValue("dY"), EncodableValue(-3)}}),
       true, {0, 0}},
      {"IntegerKeysCountAsZero", "bumpMouse",
       EncodableValue(EncodableMap{{EncodableValue(0), EncodableValue(5)}, {EncodableValue(1), EncodableValue(-3)}}),
       true, {0, 0}},
      {"NullArgumentMovesNothing", "bumpMouse", EncodableValue(), true, {0, 0}},
      {"MissingArgumentsMoveNothing", "bumpMouse", std::nullopt, true, {0, 0}},
      {"ScalarArgumentMovesNothing", "bumpMouse", EncodableValue(5), true, {0, 0}},
      {"LongerListUsesFirstTwo", "bumpMouse",
       EncodableValue(EncodableList{EncodableValue(5), EncodableValue(-3), EncodableValue(100)}), true, {5, -3}},
      {"WrongCaseMethodIsNotImplemented", "BumpMouse",
       EncodableValue(EncodableList{EncodableValue(5), EncodableValue(-3)}), false, {0, 0}},
      {"OtherMethodIsNotImplemented", "bumpMouseBy",
       EncodableValue(EncodableList{EncodableValue(5), EncodableValue(-3)}), false, {0, 0}},
  };
}

TEST_F(HostChannelTest, AnswersEachCallOnceAndMovesTheCursorByItsOffsets) {
  for (const BumpCase& bump : BumpCases()) {
    SCOPED_TRACE(bump.name);
    SetCursorPos(kStart.x, kStart.y);
    std::unique_ptr<EncodableValue> arguments;
    if (bump.arguments) arguments = std::make_unique<EncodableValue>(*bump.arguments);

    std::optional<std::vector<uint8_t>> reply = CallHostChannel(messenger, bump.method, std::move(arguments));

    ASSERT_TRUE(reply.has_value());
    if (bump.implemented) {
      EXPECT_EQ(*reply, SuccessReply(true));
    } else {
      EXPECT_TRUE(reply->empty());
    }
    POINT now = CursorPosition();
    EXPECT_EQ(now.x, kStart.x + bump.expected_move.x);
    EXPECT_EQ(now.y, kStart.y + bump.expected_move.y);
  }
}

TEST_F(HostChannelTest, ChannelNameEndsInHost) {
  const std::string name = kHostChannelName;
  ASSERT_GT(name.size(), std::string("/host").size());
  EXPECT_EQ(name.substr(name.size() - 5), "/host");
  EXPECT_EQ(messenger.handlers.count(name), 1u);
}

TEST_F(HostChannelTest, OffsetsWrapAroundInsteadOfSaturating) {
  // 500 + INT32_MAX wraps to a large negative x, which the system clamps to the left edge;
  // a saturating sum would have landed on the right edge instead.
  EXPECT_TRUE(MoveCursorBy(INT32_MAX, INT32_MAX));
  EXPECT_EQ(CursorPosition().x, 0);
  EXPECT_EQ(CursorPosition().y, 0);
}

// GetCursorPos cannot be made to fail under Wine (another desktop or window station still
// reads it), so the unreadable cursor comes through the reader parameter.
BOOL WINAPI UnreadableCursor(LPPOINT) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

class RecordingResult : public flutter::MethodResult<EncodableValue> {
 public:
  std::vector<std::string>* answers;
  explicit RecordingResult(std::vector<std::string>* answers) : answers(answers) {}

 protected:
  void SuccessInternal(const EncodableValue* result) override {
    const bool* value = result ? std::get_if<bool>(result) : nullptr;
    answers->push_back(value == nullptr ? "success" : (*value ? "success true" : "success false"));
  }
  void ErrorInternal(const std::string& code, const std::string&, const EncodableValue*) override {
    answers->push_back("error " + code);
  }
  void NotImplementedInternal() override { answers->push_back("not implemented"); }
};

TEST_F(HostChannelTest, UnreadableCursorAnswersFalseAndLeavesTheCursor) {
  EXPECT_FALSE(MoveCursorBy(5, -3, UnreadableCursor));

  std::vector<std::string> answers;
  flutter::MethodCall<EncodableValue> call(
      "bumpMouse", std::make_unique<EncodableValue>(EncodableList{EncodableValue(5), EncodableValue(-3)}));
  HandleHostMethodCall(call, std::make_unique<RecordingResult>(&answers), UnreadableCursor);

  EXPECT_EQ(answers, std::vector<std::string>{"success false"});
  EXPECT_EQ(CursorPosition().x, kStart.x);
  EXPECT_EQ(CursorPosition().y, kStart.y);
}

}  // namespace
