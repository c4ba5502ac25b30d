// Channels over an in-memory messenger: method calls reach the handler, every call gets
// exactly one encoded answer, and broken messages are answered by the channel itself;
// plain message channels and event streams speak the same wire format.
#include <flutter/basic_message_channel.h>
#include <flutter/binary_messenger.h>
#include <flutter/encodable_value.h>
#include <flutter/event_channel.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/method_channel.h>
#include <flutter/method_result_functions.h>
#include <flutter/standard_message_codec.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "captured_stderr.h"

namespace flutter {
namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::CapturedStderr;

constexpr char kChannel[] = "com.example.test/host";
// This text and kUnanswered are compared with the whole captured stderr, so a changed word, a
// second warning or a missing newline fails the test.
constexpr char kDuplicateResult[] =
    "Error: Only one of Success, Error, or NotImplemented can be called, and it can be called exactly once. "
    "Ignoring duplicate result.\n";
constexpr char kUnanswered[] = "Warning: Failed to respond to a message. This is a memory leak.\n";

// The channels under test and the expected envelopes use this same codec, so comparing them shows
// which envelope was sent; the literal byte lists in this file are what tie the calls to the wire
// format.
const StandardMethodCodec& Codec() { return StandardMethodCodec::GetInstance(); }

// Plays the engine's side: delivers messages to handlers and collects their replies;
// records what the host sends and lets the test answer it.
class FakeMessenger : public BinaryMessenger {
 public:
  // One message from the host. The reply callback is kept with it so that a test can answer after
  // Send has returned; it is empty when the sender expects no answer.
  struct Sent {
    std::string channel;
    Bytes message;
    BinaryReply reply;
  };

  void Send(const std::string& channel, const uint8_t* message, size_t message_size,
            BinaryReply reply) const override {
    // The bytes are copied, so a test can compare them after the sender's own buffer is gone. A
    // size of zero gives an empty message, which is how the end of an event stream shows up here.
    sent.push_back({channel, Bytes(message, message + message_size), std::move(reply)});
  }

  // An empty handler erases the entry instead of storing it, so the presence of a key in handlers
  // means that the channel has a handler.
  void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
    if (handler) {
      handlers[channel] = std::move(handler);
    } else {
      handlers.erase(channel);
    }
  }

  // Delivers a message; its replies are appended to replies.
  void Deliver(const std::string& channel, const Bytes& message) {
    // at() throws std::out_of_range when the channel has no handler, so a test must register one
    // first. The reply callback captures this messenger, and a result kept by a handler may call
    // it after Deliver has returned, as long as the messenger lives.
    handlers.at(channel)(message.data(), message.size(), [this](const uint8_t* data, size_t size) {
      // An empty reply is stored as an empty element. Tests can therefore tell it from no reply at
      // all, which leaves replies unchanged.
      replies.push_back(Bytes(data, data + size));
    });
  }

  std::map<std::string, BinaryMessageHandler> handlers;
  std::vector<Bytes> replies;
  // Mutable because Send is const in the interface but has to record the message.
  mutable std::vector<Sent> sent;
};

// GoogleTest builds a new fixture for each test, so each one starts with an empty messenger. Tests
// that loop over cases share one messenger and clear replies or sent themselves at the top of the
// loop.
class MethodChannelTest : public testing::Test {
 protected:
  // Delivers a call of method with arguments; the handler's answer lands in replies.
  void DeliverCall(const std::string& method, EncodableValue arguments) {
    MethodCall<> call(method, std::make_unique<EncodableValue>(std::move(arguments)));
    // The encoded message is a temporary that lives until the end of this statement, which covers
    // the whole synchronous delivery. The handler has run by the time DeliverCall returns.
    messenger.Deliver(kChannel, *Codec().EncodeMethodCall(call));
  }

  // The channel is a local that dies on return, so what remains is the handler it registered with
  // the messenger. A later call for the same channel name replaces that handler.
  void SetHandler(MethodCallHandler<EncodableValue> handler) {
    MethodChannel<> channel(&messenger, kChannel, &Codec());
    channel.SetMethodCallHandler(std::move(handler));
  }

  FakeMessenger messenger;
};

TEST_F(MethodChannelTest, CallReachesTheHandlerAndItsAnswerComesBackEncoded) {
  std::string seen_method;
  EncodableValue seen_arguments;
  // The channel object is gone before the call arrives; its handler stays.
  SetHandler([&](const MethodCall<>& call, std::unique_ptr<MethodResult<>> result) {
    seen_method = call.method_name();
    // The arguments are copied because the call object is not kept beyond the handler.
    seen_arguments = *call.arguments();
    result->Success(EncodableValue(true));
  });
  EncodableValue arguments(EncodableMap{{EncodableValue("dx"), EncodableValue(int32_t{5})},
                                        {EncodableValue("dy"), EncodableValue(int32_t{-3})}});
  DeliverCall("bumpMouse", arguments);

  EXPECT_EQ(seen_method, "bumpMouse");
  EXPECT_EQ(seen_arguments, arguments);
  EncodableValue success(true);
  // Asserted rather than expected, since the next line would index an empty vector.
  ASSERT_EQ(messenger.replies.size(), 1u);
  EXPECT_EQ(messenger.replies[0], *Codec().EncodeSuccessEnvelope(&success));
}

// Each case pairs one way of answering with the exact bytes it must produce. Not implemented has
// no envelope of its own: it is the empty reply, while success without a value still has bytes.
TEST_F(MethodChannelTest, EachKindOfAnswerIsSentAsItsEnvelope) {
  EncodableValue details("details");
  EncodableValue value(int32_t{42});
  struct Case {
    const char* name;
    std::function<void(MethodResult<>&)> answer;
    Bytes reply;
  } cases[] = {
      {"success without a value", [](MethodResult<>& r) { r.Success(); }, *Codec().EncodeSuccessEnvelope()},
      {"success with a value", [&](MethodResult<>& r) { r.Success(value); }, *Codec().EncodeSuccessEnvelope(&value)},
      {"error with details", [&](MethodResult<>& r) { r.Error("code", "message", details); },
       *Codec().EncodeErrorEnvelope("code", "message", &details)},
      {"error with a code only", [](MethodResult<>& r) { r.Error("code"); }, *Codec().EncodeErrorEnvelope("code")},
      {"not implemented", [](MethodResult<>& r) { r.NotImplemented(); }, Bytes{}},
  };
  for (const Case& c : cases) {
    messenger.replies.clear();
    // The handler captures c by reference, which is fine because it is called within this
    // iteration and replaced in the next one. The result is destroyed when the handler returns.
    SetHandler([&](const MethodCall<>&, std::unique_ptr<MethodResult<>> result) { c.answer(*result); });
    CapturedStderr stderr_text;
    DeliverCall("anything", EncodableValue());
    ASSERT_EQ(messenger.replies.size(), 1u) << c.name;
    EXPECT_EQ(messenger.replies[0], c.reply) << c.name;
    // Silence here covers both warnings: the answer was not taken for a duplicate, and the result
    // did not count as unanswered when it was destroyed.
    EXPECT_EQ(stderr_text.text(), "") << c.name;
  }
}

// The handler answers success(true) and then tries each of the three kinds of answer on the same
// result. The second one must leave the single reply as it was and print the duplicate message
// once.
TEST_F(MethodChannelTest, OnlyTheFirstAnswerCounts) {
  struct Case {
    const char* name;
    std::function<void(MethodResult<>&)> second_answer;
  } cases[] = {
      {"success again", [](MethodResult<>& r) { r.Success(EncodableValue(false)); }},
      {"then error", [](MethodResult<>& r) { r.Error("late"); }},
      {"then not implemented", [](MethodResult<>& r) { r.NotImplemented(); }},
  };
  for (const Case& c : cases) {
    messenger.replies.clear();
    SetHandler([&](const MethodCall<>&, std::unique_ptr<MethodResult<>> result) {
      result->Success(EncodableValue(true));
      c.second_answer(*result);
    });
    CapturedStderr stderr_text;
    DeliverCall("m", EncodableValue());
    // The second success carries false, so a reply overwritten or sent by the later answer would
    // differ from this one.
    EncodableValue first(true);
    ASSERT_EQ(messenger.replies.size(), 1u) << c.name;
    EXPECT_EQ(messenger.replies[0], *Codec().EncodeSuccessEnvelope(&first)) << c.name;
    EXPECT_EQ(stderr_text.text(), kDuplicateResult) << c.name;
  }
}

TEST_F(MethodChannelTest, AnUnansweredResultWarnsAndSendsNothing) {
  // The result is taken and dropped without an answer, so its destruction is what triggers the
  // warning.
  SetHandler([](const MethodCall<>&, std::unique_ptr<MethodResult<>>) {});
  CapturedStderr stderr_text;
  DeliverCall("m", EncodableValue());
  EXPECT_TRUE(messenger.replies.empty());
  EXPECT_EQ(stderr_text.text(), kUnanswered);
}

// Moving the result out of the handler must neither send a reply nor warn; the answer goes out
// when the kept result is used, after Deliver has returned.
TEST_F(MethodChannelTest, AResultKeptByTheHandlerAnswersLater) {
  std::unique_ptr<MethodResult<>> kept;
  SetHandler([&](const MethodCall<>&, std::unique_ptr<MethodResult<>> result) { kept = std::move(result); });
  CapturedStderr stderr_text;
  DeliverCall("m", EncodableValue());
  EXPECT_TRUE(messenger.replies.empty());
  kept->Success();
  // Destroyed before stderr is checked, because the warning for an unanswered result comes at
  // destruction. Without this line the check would run too early to see it.
  kept.reset();
  EXPECT_EQ(messenger.replies.size(), 1u);
  EXPECT_EQ(stderr_text.text(), "");
}

// Four ways to miss the format of a call, which is a string for the method name followed by one
// value. {3, 1, 0, 0, 0} is the int32 1, where a name is needed; {7, 9, ...} announces nine
// characters and brings four; {7, 1, 'm', 0, 0} is the call m with a null argument and one byte
// too many.
TEST_F(MethodChannelTest, AMessageThatIsNoMethodCallGetsTheEmptyReplyAndADiagnostic) {
  struct Case {
    const char* name;
    Bytes message;
  } cases[] = {
      {"empty", {}},
      {"a bare value", {3, 1, 0, 0, 0}},
      {"truncated call", {7, 9, 'b', 'u', 'm', 'p'}},
      {"call with trailing bytes", {7, 1, 'm', 0, 0}},
  };
  for (const Case& c : cases) {
    messenger.replies.clear();
    bool handler_called = false;
    SetHandler([&](const MethodCall<>&, std::unique_ptr<MethodResult<>> result) {
      handler_called = true;
      result->Success();
    });
    CapturedStderr stderr_text;
    messenger.Deliver(kChannel, c.message);
    EXPECT_FALSE(handler_called) << c.name;
    ASSERT_EQ(messenger.replies.size(), 1u) << c.name;
    // The sender still gets its one reply, and it is the same empty one that stands for not
    // implemented. The diagnostic on stderr is what tells the two apart.
    EXPECT_TRUE(messenger.replies[0].empty()) << c.name;
    EXPECT_EQ(stderr_text.text(),
              std::string("Unable to construct method call from message on channel ") + kChannel + "\n")
        << c.name;
  }
}

TEST_F(MethodChannelTest, ANullHandlerRemovesTheChannel) {
  SetHandler([](const MethodCall<>&, std::unique_ptr<MethodResult<>> result) { result->Success(); });
  // The first handler is registered so that there is an entry to remove; otherwise the count of
  // zero would prove nothing.
  SetHandler(nullptr);
  EXPECT_EQ(messenger.handlers.count(kChannel), 0u);
}

// Covers the other direction, from host to UI: the call is recorded in sent, the test plays the UI
// by calling the stored reply, and the reply's bytes decide which of the three callbacks runs.
TEST_F(MethodChannelTest, InvokeMethodSendsTheCallAndAnswersTheResultFromTheReply) {
  EncodableValue details(int32_t{3});
  struct Case {
    const char* name;
    // In the garbled case, 0 opens a success envelope but 99 is no known value tag, so the value
    // cannot be decoded. The caller must then get an error with kMalformedReplyCode rather than no
    // answer.
    Bytes reply;
    std::string answer;
  } cases[] = {
      {"success", *Codec().EncodeSuccessEnvelope(&details), "success 3"},
      {"error", *Codec().EncodeErrorEnvelope("bad", "worse", &details), "error bad worse"},
      {"no handler on the UI side", Bytes{}, "not implemented"},
      {"garbled reply", Bytes{0, 99}, std::string("error ") + internal::kMalformedReplyCode +
                                          " Malformed reply on channel " + kChannel},
  };
  for (const Case& c : cases) {
    messenger.sent.clear();
    std::string answer;
    // Each callback writes a different text to answer, so one string shows both which callback ran
    // and what it was given.
    auto result = std::make_unique<MethodResultFunctions<>>(
        [&](const EncodableValue* value) { answer = "success " + std::to_string(value->LongValue()); },
        [&](const std::string& code, const std::string& message, const EncodableValue*) {
          answer = "error " + code + " " + message;
        },
        [&] { answer = "not implemented"; });
    MethodChannel<> channel(&messenger, kChannel, &Codec());
    channel.InvokeMethod("show", std::make_unique<EncodableValue>("main"), std::move(result));

    ASSERT_EQ(messenger.sent.size(), 1u) << c.name;
    EXPECT_EQ(messenger.sent[0].channel, kChannel) << c.name;
    // Built anew because the arguments passed to InvokeMethod were moved into it.
    MethodCall<> expected_call("show", std::make_unique<EncodableValue>("main"));
    EXPECT_EQ(messenger.sent[0].message, *Codec().EncodeMethodCall(expected_call)) << c.name;
    // Calling an empty std::function would throw, so the test stops here if no reply callback was
    // sent along.
    ASSERT_TRUE(messenger.sent[0].reply) << c.name;
    messenger.sent[0].reply(c.reply.data(), c.reply.size());
    EXPECT_EQ(answer, c.answer) << c.name;
  }
}

TEST_F(MethodChannelTest, InvokeMethodWithoutAResultExpectsNoReply) {
  MethodChannel<> channel(&messenger, kChannel, &Codec());
  channel.InvokeMethod("hide", nullptr);
  ASSERT_EQ(messenger.sent.size(), 1u);
  // Tag 7 and length 4 introduce the name, and the final 0 is the null value: a call without
  // arguments still carries one, so the UI always finds a value after the name.
  EXPECT_EQ(messenger.sent[0].message, (Bytes{7, 4, 'h', 'i', 'd', 'e', 0}));
  // With no result to answer, the messenger gets an empty callback, which tells it that no reply
  // is wanted.
  EXPECT_FALSE(messenger.sent[0].reply);
}

// Both settings travel as ordinary method calls on a control channel, with the name of the channel
// concerned as the first list element.
TEST_F(MethodChannelTest, ResizeAsksTheEngineToBufferMoreForTheChannel) {
  MethodChannel<> channel(&messenger, kChannel, &Codec());
  channel.Resize(3);
  channel.SetWarnsOnOverflow(false);
  ASSERT_EQ(messenger.sent.size(), 2u);
  MethodCall<> resize("resize", std::make_unique<EncodableValue>(
                                    EncodableList{EncodableValue(kChannel), EncodableValue(int32_t{3})}));
  // The flag is inverted on its way out: SetWarnsOnOverflow(false) becomes 1, meaning that
  // overflow is allowed.
  MethodCall<> overflow("overflow", std::make_unique<EncodableValue>(
                                        EncodableList{EncodableValue(kChannel), EncodableValue(int32_t{1})}));
  EXPECT_EQ(messenger.sent[0].channel, "dev.flutter/channel-buffers");
  EXPECT_EQ(messenger.sent[0].message, *Codec().EncodeMethodCall(resize));
  EXPECT_EQ(messenger.sent[1].message, *Codec().EncodeMethodCall(overflow));
}

TEST_F(MethodChannelTest, MessageChannelAnswersWithTheEncodedReplyOrTheEmptyOne) {
  const StandardMessageCodec& codec = StandardMessageCodec::GetInstance();
  BasicMessageChannel<> channel(&messenger, kChannel, &codec);
  // LongValue returns a 64-bit integer, so the int32 21 comes back as the int64 42. The expected
  // reply below must be an int64 too, since the two types have different tags.
  channel.SetMessageHandler([](const EncodableValue& message, const MessageReply<EncodableValue>& reply) {
    reply(EncodableValue(message.LongValue() * 2));
  });
  messenger.Deliver(kChannel, *codec.EncodeMessage(EncodableValue(int32_t{21})));
  CapturedStderr stderr_text;
  // 99 is no known tag, so the message cannot be decoded. The handler is skipped and the channel
  // itself sends the empty reply.
  messenger.Deliver(kChannel, Bytes{99});
  ASSERT_EQ(messenger.replies.size(), 2u);
  EXPECT_EQ(messenger.replies[0], *codec.EncodeMessage(EncodableValue(int64_t{42})));
  EXPECT_TRUE(messenger.replies[1].empty());
  EXPECT_EQ(stderr_text.text(), std::string("Unable to decode message on channel ") + kChannel + "\n");

  channel.Send(EncodableValue("to the UI"));
  ASSERT_EQ(messenger.sent.size(), 1u);
  EXPECT_EQ(messenger.sent[0].message, *codec.EncodeMessage(EncodableValue("to the UI")));
}

TEST_F(MethodChannelTest, EventStreamRunsFromListenToCancel) {
  std::unique_ptr<EventSink<>> sink;
  EncodableValue listened_with;
  int cancels = 0;
  EventChannel<> channel(&messenger, kChannel, &Codec());
  // Both callbacks return null, which means no error, so the channel answers listen and the first
  // cancel with an empty success envelope.
  channel.SetStreamHandler(std::make_unique<StreamHandlerFunctions<>>(
      [&](const EncodableValue* arguments, std::unique_ptr<EventSink<>>&& events)
          -> std::unique_ptr<StreamHandlerError<>> {
        listened_with = *arguments;
        // The sink is moved out to outlive the listen call, as a real event source would keep it
        // to send events later.
        sink = std::move(events);
        return nullptr;
      },
      [&](const EncodableValue*) -> std::unique_ptr<StreamHandlerError<>> {
        ++cancels;
        return nullptr;
      }));

  DeliverCall("listen", EncodableValue("filter"));
  EXPECT_EQ(listened_with, EncodableValue("filter"));
  ASSERT_TRUE(sink);
  EncodableValue event(int32_t{7});
  // Events go out as messages of their own and land in sent, not in replies: a value as a success
  // envelope, an error as an error envelope and the end of the stream as an empty message.
  sink->Success(event);
  sink->Error("broken", "no more");
  sink->EndOfStream();
  DeliverCall("cancel", EncodableValue());
  // The first cancel ended the stream, so this one finds none. It must be answered with an error
  // and must not run the cancel callback again, which is why cancels stays at 1.
  DeliverCall("cancel", EncodableValue());

  ASSERT_EQ(messenger.sent.size(), 3u);
  EXPECT_EQ(messenger.sent[0].message, *Codec().EncodeSuccessEnvelope(&event));
  EXPECT_EQ(messenger.sent[1].message, *Codec().EncodeErrorEnvelope("broken", "no more"));
  EXPECT_TRUE(messenger.sent[2].message.empty());
  EXPECT_EQ(cancels, 1);
  // One reply each for listen, the first cancel and the second cancel, in that order.
  ASSERT_EQ(messenger.replies.size(), 3u);
  EXPECT_EQ(messenger.replies[0], *Codec().EncodeSuccessEnvelope());
  EXPECT_EQ(messenger.replies[1], *Codec().EncodeSuccessEnvelope());
  EXPECT_EQ(messenger.replies[2], *Codec().EncodeErrorEnvelope("error", "No active stream to cancel"));
}

}  // namespace
}  // namespace flutter
