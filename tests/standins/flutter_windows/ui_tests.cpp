#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <flutter/basic_message_channel.h>
#include <flutter/encodable_value.h>
#include <flutter/event_channel.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/method_channel.h>
#include <flutter/method_call.h>
#include <flutter/plugin_registrar.h>
#include <flutter/standard_message_codec.h>
#include <flutter/standard_method_codec.h>
#include <flutter_windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/standins/flutter_windows/standin_test_fixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using namespace std::chrono_literals;

namespace {

// Gives the full line that report.Has looks for: engine 3 and "script-done" become "engine 3
// script-done". The lines from report.EngineLines are compared without this prefix.
std::string EngineLine(int engine, const std::string& what) {
  return "engine " + std::to_string(engine) + " " + what;
}

// ---- Channel calls of the script ----

struct HostChannel {
  // Filled in step with `arguments`: index i in both belongs to the same call.
  std::vector<std::string> methods;
  std::vector<flutter::EncodableValue> arguments;
  // How often the same reply is sent for one message; 2 tries a second response on a handle that
  // has already been used.
  int responses_per_message = 1;
  // Sent byte for byte. Left empty, it makes a response of size 0, which Flutter's method channels
  // take as "not implemented".
  std::vector<uint8_t> reply;
};

// Records the decoded call and answers before returning, so the script's call is completed from
// inside the callback. `user_data` has to be a HostChannel that is still alive whenever the
// messenger may call this.
void OnHostMessage(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message, void* user_data) {
  auto* channel = static_cast<HostChannel*>(user_data);
  std::unique_ptr<flutter::MethodCall<flutter::EncodableValue>> call =
      flutter::StandardMethodCodec::GetInstance().DecodeMethodCall(message->message, message->message_size);
  // A failed ASSERT leaves this callback only, not the test. No response is sent then, so the
  // script's call stays open and the test's own wait for "script-done" runs out.
  ASSERT_NE(call, nullptr);
  channel->methods.push_back(call->method_name());
  // Copied, because `call` owns the decoded arguments and frees them when the callback returns.
  channel->arguments.push_back(*call->arguments());
  for (int i = 0; i < channel->responses_per_message; ++i) {
    FlutterDesktopMessengerSendResponse(messenger, message->response_handle, channel->reply.data(),
                                        channel->reply.size());
  }
}

// The codec returns a unique_ptr to the bytes; they are copied into the result before that
// temporary is destroyed.
std::vector<uint8_t> SuccessEnvelope(const flutter::EncodableValue& value) {
  return *flutter::StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(&value);
}

TEST_F(StandinEngineTest, ScriptCallReachesTheHostHandlerAndTheReplyComesBackIntoTheReport) {
  Controller controller = CreateController(
      "frame never\n"
      "call test/echo ping {\"dx\": 5, \"dy\": -3}\n"
      "call test/echo list [1, 5000000000, 1.5, \"a \\\"quoted\\\" text\", null, true]\n");
  ASSERT_NE(controller, nullptr);
  HostChannel channel;
  channel.reply = SuccessEnvelope(flutter::EncodableValue(flutter::EncodableList{
      flutter::EncodableValue(42), flutter::EncodableValue(std::string("x"))}));
  FlutterDesktopMessengerSetCallback(FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get())),
                                     "test/echo", OnHostMessage, &channel);
  // Read right after the controller is created, while the newest engine in the report is still
  // this test's own.
  int engine = report.NewestEngine();

  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  EXPECT_THAT(channel.methods, ElementsAre("ping", "list"));
  // Stops the test before the indexing below if a call is missing.
  ASSERT_EQ(channel.arguments.size(), 2u);
  EXPECT_EQ(channel.arguments[0],
            flutter::EncodableValue(flutter::EncodableMap{
                {flutter::EncodableValue(std::string("dx")), flutter::EncodableValue(5)},
                {flutter::EncodableValue(std::string("dy")), flutter::EncodableValue(-3)}}));
  // Values compare equal only if their types match too: 1 has to arrive as a 32-bit integer, while
  // 5000000000 does not fit in 32 bits and has to arrive as int64_t. The script's escaped quotes
  // come out as plain quotes.
  EXPECT_EQ(channel.arguments[1], flutter::EncodableValue(flutter::EncodableList{
                                      flutter::EncodableValue(1), flutter::EncodableValue(int64_t{5000000000}),
                                      flutter::EncodableValue(1.5),
                                      flutter::EncodableValue(std::string("a \"quoted\" text")),
                                      flutter::EncodableValue(), flutter::EncodableValue(true)}));
  // Checks just the two reply lines, in either order; the exact sequence of a run is left to the
  // tests below.
  EXPECT_THAT(report.EngineLines(engine),
              ::testing::IsSupersetOf({"reply test/echo ping success [42, \"x\"]",
                                       "reply test/echo list success [42, \"x\"]"}));
}

// Each case gets its own controller and engine, so its report starts afresh and can be compared as
// a complete list of four lines.
TEST_F(StandinEngineTest, ReplyOutcomesAsTheReportShowsThem) {
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
    int responses;
    std::string expected;
  };
  const flutter::StandardMethodCodec& codec = flutter::StandardMethodCodec::GetInstance();
  flutter::EncodableValue details(7);
  const Case cases[] = {
      {"success without value", *codec.EncodeSuccessEnvelope(), 1, "success null"},
      {"error", *codec.EncodeErrorEnvelope("bad", "went wrong", &details), 1, "error \"bad\" \"went wrong\" 7"},
      {"not implemented", {}, 1, "notimplemented"},
      {"garbage", {9, 9, 9}, 1, "malformed"},
      // Tag 5: an integer too large for 64 bits, sent as its text.
      {"large integer", {0, 5, 3, '0', 'x', '7'}, 1, "success \"0x7\""},
      {"second response dropped", *codec.EncodeSuccessEnvelope(), 2, "success null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller controller = CreateController("frame never\ncall test/outcome try\n");
    ASSERT_NE(controller, nullptr);
    HostChannel channel;
    channel.reply = c.reply;
    channel.responses_per_message = c.responses;
    FlutterDesktopMessengerSetCallback(
        FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get())), "test/outcome",
        OnHostMessage, &channel);
    int engine = report.NewestEngine();
    ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
    // A second response would show up, if at all, after "script-done". Pumping a little longer
    // gives such a line time to appear before the exact comparison.
    PumpMessagesFor(50ms);
    EXPECT_THAT(report.EngineLines(engine),
                ElementsAre("run main", "view-controller 320 240", "reply test/outcome try " + c.expected, "script-done"));
  }
}

// Covers both ways to have no handler: "test/gone" had one that was taken away again,
// "test/nobody" never had one. The script has to get an answer in both cases, or it would never
// reach its end.
TEST_F(StandinEngineTest, CallsOnChannelsWithoutHandlerAreNotImplemented) {
  Controller controller = CreateController("frame never\ncall test/gone first\ncall test/nobody second\n");
  ASSERT_NE(controller, nullptr);
  FlutterDesktopMessengerRef messenger =
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get()));
  HostChannel channel;
  FlutterDesktopMessengerSetCallback(messenger, "test/gone", OnHostMessage, &channel);
  // A null callback removes the registration. This happens before any pumping, so the script's
  // first call already finds the channel empty.
  FlutterDesktopMessengerSetCallback(messenger, "test/gone", nullptr, nullptr);
  int engine = report.NewestEngine();
  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  EXPECT_TRUE(channel.methods.empty());
  EXPECT_THAT(report.EngineLines(engine), ElementsAre("run main", "view-controller 320 240", "reply test/gone first notimplemented",
                                                       "reply test/nobody second notimplemented", "script-done"));
}

TEST_F(StandinEngineTest, WaitDelaysTheNextStep) {
  Controller controller = CreateController("frame never\nwait 300\ncall test/late now\n");
  ASSERT_NE(controller, nullptr);
  int engine = report.NewestEngine();
  // Half of the script's 300 ms wait: long enough for a step that ignored the wait to show, short
  // enough that the correct step is not due yet.
  PumpMessagesFor(150ms);
  EXPECT_THAT(report.EngineLines(engine), ElementsAre("run main", "view-controller 320 240"));
  // Nothing handles "test/late", so the call is answered as not implemented and the script can
  // finish.
  EXPECT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
}

// ---- Plain messages of the script, as Pigeon's plugins take them ----

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using MessageChannel = flutter::BasicMessageChannel<EncodableValue>;
using MessageReply = flutter::MessageReply<EncodableValue>;

EncodableValue Text(const char* text) {
  return EncodableValue(std::string(text));
}

// The host's side sets its channels up as a plugin does: through a registrar of the
// engine, whose messenger is the engine's.
FlutterDesktopPluginRegistrarRef TestPluginRegistrar(FlutterDesktopViewControllerRef controller) {
  // Asking for the registrar also puts "registrar PigeonTestPlugin" into the report, so tests that
  // use this helper and compare all lines have to expect it ahead of the script's replies.
  return FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopViewControllerGetEngine(controller), "PigeonTestPlugin");
}

TEST_F(StandinEngineTest, ScriptMessagesReachABasicMessageChannelAndItsRepliesComeBackIntoTheReport) {
  struct Case {
    const char* name;
    const char* channel;
    const char* value;  // the text after the channel on the send line
    EncodableValue received;
    EncodableValue answer;
    std::string reported;
  };
  // The cases pair what the handler has to receive with what it answers and how that answer is
  // printed. Received value and answer differ where possible, so an echo of the request would not
  // pass.
  const Case cases[] = {
      {"pigeon request answered with a list",
       "dev.flutter.pigeon.url_launcher_windows.UrlLauncherApi.canLaunchUrl", "[\"https://example.com/a b\"]",
       EncodableList{Text("https://example.com/a b")}, EncodableList{EncodableValue(true)}, "[true]"},
      {"map", "test/basic", "{\"id\": 7, \"tags\": [\"a\", 1.5]}",
       EncodableMap{{Text("id"), EncodableValue(7)},
                    {Text("tags"), EncodableList{Text("a"), EncodableValue(1.5)}}},
       EncodableMap{{Text("big"), EncodableValue(int64_t{5000000000})}, {Text("none"), EncodableValue()}},
       "{\"big\": 5000000000, \"none\": null}"},
      {"no value is null", "test/basic", "", EncodableValue(), EncodableValue(), "null"},
      {"non-ASCII text", "test/basic", "\"Grüße aus 東京 ✓\"", Text("Grüße aus 東京 ✓"), Text("Ünïcödé ✓"),
       "\"Ünïcödé ✓\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With an empty value the line ends in a space after the channel name, and this still has to
    // count as sending no value.
    Controller controller = CreateController(std::string("frame never\nsend ") + c.channel + " " + c.value + "\n");
    ASSERT_NE(controller, nullptr);
    // The registrar owns the messenger that `channel` points to, so it is declared first and
    // destroyed after it.
    flutter::PluginRegistrar registrar(TestPluginRegistrar(controller.get()));
    MessageChannel channel(registrar.messenger(), c.channel, &flutter::StandardMessageCodec::GetInstance());
    std::vector<EncodableValue> received;
    channel.SetMessageHandler([&](const EncodableValue& message, const MessageReply& reply) {
      received.push_back(message);
      reply(c.answer);
    });
    int engine = report.NewestEngine();
    ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
    // Exactly one element: a message delivered twice fails here even if the report looks right.
    EXPECT_THAT(received, ElementsAre(c.received));
    EXPECT_THAT(report.EngineLines(engine),
                ElementsAre("run main", "view-controller 320 240", "registrar PigeonTestPlugin",
                            "message-reply " + std::string(c.channel) + " " + c.reported, "script-done"));
  }
}

TEST_F(StandinEngineTest, ScriptLinesThatDoNotParseStopTheUiWithTheirLineAndFault) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Columns count from 1 at the start of the value: "[1, 2" has five characters, so the missing
  // bracket is noticed at column 6. For `drop`, a bare path is refused, and so is a list in which
  // a single entry is not a string.
  const Case cases[] = {
      {"send", "send wants a channel and optionally a value"},
      {"send test/basic [1, 2", "expected , or ] at column 6"},
      {"listen", "listen wants a channel and optionally a value"},
      {"cancel", "cancel wants a channel and optionally a value"},
      {"multi_window first", "multi_window takes nothing or one window id"},
      {"drop \"C:\\\\a.txt\"", "drop wants a list of file paths"},
      {"drop [\"C:\\\\a.txt\", 1]", "drop wants a list of file paths"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Controller controller = CreateController(std::string("frame never\n") + c.line + "\n");
    // The whole script is parsed while the controller is being created, so the fault shows as a
    // null controller, without any pumping.
    EXPECT_EQ(controller, nullptr);
    // The failed engine still has its number and its "run main" line, but it never gets as far as
    // a "view-controller" line.
    EXPECT_THAT(report.EngineLines(report.NewestEngine()),
                ElementsAre("run main", std::string("script-error line 2: ") + c.error));
  }
}

TEST_F(StandinEngineTest, MessageRepliesThatAreNotOneValueAreEmptyOrMalformed) {
  struct Case {
    const char* channel;
    bool has_handler;
    std::vector<uint8_t> reply;
    const char* reported;
  };
  // Not const, because the address of each case is passed on as the callback's plain void pointer.
  Case cases[] = {
      {"test/nobody", false, {}, "empty"},
      {"test/nothing", true, {}, "empty"},
      // true, then a null that belongs to no value.
      {"test/left-over", true, {1, 0}, "malformed"},
      // A string of five bytes with two of them sent.
      {"test/cut-short", true, {7, 5, 'a', 'b'}, "malformed"},
  };
  // All cases share one script, one send per case in table order. That also shows that an empty or
  // malformed reply does not keep the next step from running.
  std::string script = "frame never\n";
  for (const Case& c : cases) {
    script += std::string("send ") + c.channel + " [1]\n";
  }
  Controller controller = CreateController(script);
  ASSERT_NE(controller, nullptr);
  FlutterDesktopMessengerRef messenger =
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get()));
  // By reference: the callback keeps a pointer to the case, and a copy would be gone after each
  // turn of the loop.
  for (Case& c : cases) {
    if (c.has_handler) {
      // A lambda without captures converts to the C function pointer wanted here, so the case
      // travels through `user_data` instead.
      FlutterDesktopMessengerSetCallback(
          messenger, c.channel,
          [](FlutterDesktopMessengerRef target, const FlutterDesktopMessage* message, void* user_data) {
            const std::vector<uint8_t>& reply = static_cast<const Case*>(user_data)->reply;
            FlutterDesktopMessengerSendResponse(target, message->response_handle, reply.data(), reply.size());
          },
          &c);
    }
  }
  int engine = report.NewestEngine();
  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  std::vector<std::string> expected = {"run main", "view-controller 320 240"};
  for (const Case& c : cases) {
    expected.push_back(std::string("message-reply ") + c.channel + " " + c.reported);
  }
  expected.push_back("script-done");
  EXPECT_EQ(report.EngineLines(engine), expected);
}

TEST_F(StandinEngineTest, TheStepAfterASendWaitsForItsReply) {
  Controller controller = CreateController("frame never\nsend test/later 1\nsend test/after 2\n");
  ASSERT_NE(controller, nullptr);
  flutter::PluginRegistrar registrar(TestPluginRegistrar(controller.get()));
  flutter::BinaryMessenger* messenger = registrar.messenger();
  const flutter::StandardMessageCodec* codec = &flutter::StandardMessageCodec::GetInstance();
  MessageChannel later(messenger, "test/later", codec);
  MessageChannel after(messenger, "test/after", codec);
  // Holding a copy of the reply function past the end of the handler leaves the message unanswered
  // until the test calls it. An empty function compares equal to nullptr, which the wait below
  // uses.
  MessageReply held;
  int after_messages = 0;
  later.SetMessageHandler([&](const EncodableValue&, const MessageReply& reply) { held = reply; });
  after.SetMessageHandler([&](const EncodableValue&, const MessageReply& reply) {
    ++after_messages;
    reply(EncodableValue(4));
  });
  int engine = report.NewestEngine();

  ASSERT_TRUE(PumpMessagesUntil([&] { return held != nullptr; }, 5s));
  // Time for a step that did not wait to show itself; a correct runner passes however long this is.
  PumpMessagesFor(100ms);
  EXPECT_EQ(after_messages, 0);
  // Answers from the test itself, outside the handler. Only now may the script move on to
  // "test/after".
  held(EncodableValue(3));
  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  EXPECT_EQ(after_messages, 1);
  EXPECT_THAT(report.EngineLines(engine),
              ElementsAre("run main", "view-controller 320 240", "registrar PigeonTestPlugin",
                          "message-reply test/later 3", "message-reply test/after 4", "script-done"));
}

// What a pipe holds now, without waiting for more.
std::string PipeContents(HANDLE pipe) {
  std::string text;
  DWORD available = 0;
  // Peeking first keeps this from blocking: ReadFile on an empty pipe would wait as long as the
  // write end is open. With nothing left, `available` is 0 and the loop ends.
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    std::string chunk(available, '\0');
    DWORD read = 0;
    if (!ReadFile(pipe, chunk.data(), available, &read, nullptr) || read == 0) break;
    // ReadFile may deliver less than was asked for, so only the first `read` characters are taken.
    text.append(chunk, 0, read);
  }
  return text;
}

TEST_F(StandinEngineTest, PrintGoesToTheStandardHandlesOfTheLoadUntilAResyncTakesTheCurrentOnes) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  // The standard handles belong to the whole process, so they are kept here and put back before
  // the results are checked.
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // Both handles lead to the same pipe, so the order of normal and error output shows up in one
  // text. The pipe is read only after a script is done, so what a script prints has to fit into
  // its buffer.
  SetStdHandle(STD_OUTPUT_HANDLE, write_end);
  SetStdHandle(STD_ERROR_HANDLE, write_end);

  // Still the handles of the load: this goes to the test's own output.
  Controller before = CreateController("frame never\nprint not moved yet\n");
  ASSERT_NE(before, nullptr);
  int engine = report.NewestEngine();
  // EXPECT rather than ASSERT: after a timeout the test still goes on to restore the handles.
  EXPECT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  const std::string before_resync = PipeContents(read_end);

  FlutterDesktopResyncOutputStreams();
  Controller after = CreateController("frame never\nprint to the output\nprint-error to the error\nprint\n");
  ASSERT_NE(after, nullptr);
  engine = report.NewestEngine();
  EXPECT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  const std::string after_resync = PipeContents(read_end);

  SetStdHandle(STD_OUTPUT_HANDLE, output);
  SetStdHandle(STD_ERROR_HANDLE, error);
  // Has to come after the handles are restored and before the pipe is closed; otherwise the output
  // streams would still refer to the pipe's closed write end.
  FlutterDesktopResyncOutputStreams();
  CloseHandle(write_end);
  CloseHandle(read_end);
  // An empty pipe shows that changing the standard handles alone does not redirect the UI's
  // output.
  EXPECT_EQ(before_resync, "");
  // Each print adds "\r\n", and a print without text writes just that, hence the doubled line
  // break at the end.
  EXPECT_EQ(after_resync, "to the output\r\nto the error\r\n\r\n");
}

// ---- Messages from the host to the UI ----

struct ReplyLog {
  // Tells "answered with nothing" (1 call, empty reply) from "not answered" (0 calls).
  int calls = 0;
  std::vector<uint8_t> reply;
};

// An empty answer gives an empty range and clears `reply`. The ReplyLog has to stay in place until
// the answer arrives, which is after the sending call has returned.
void RecordReply(const uint8_t* data, size_t size, void* user_data) {
  auto* log = static_cast<ReplyLog*>(user_data);
  ++log->calls;
  log->reply.assign(data, data + size);
}

// Keeps lines that begin with "host-"; rfind with position 0 looks at the start of the line only.
// Startup lines and the reply to the script's own `listen` drop out, so callers can compare just
// the host's messages.
std::vector<std::string> HostLines(const UiReport& report, int engine) {
  std::vector<std::string> lines;
  for (const std::string& line : report.EngineLines(engine)) {
    if (line.rfind("host-", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Sends every case to one engine before pumping, then checks that each is reported in sending
// order and answered once with no data. The channel decides the reading: on "test/events" the
// bytes are an event envelope, elsewhere a method call or a plain value.
TEST_F(StandinEngineTest, HostMessagesAreReportedAsTheUiReadsTheirChannelAndAnsweredEmptyLater) {
  const flutter::StandardMethodCodec& method_codec = flutter::StandardMethodCodec::GetInstance();
  const flutter::StandardMessageCodec& message_codec = flutter::StandardMessageCodec::GetInstance();
  EncodableValue one = Text("one");
  EncodableValue details(7);
  std::vector<uint8_t> success = *method_codec.EncodeSuccessEnvelope(&one);
  struct Case {
    const char* channel;
    std::vector<uint8_t> message;
    std::string reported;
  };
  // The script listens on test/events only: the same bytes read otherwise elsewhere.
  const Case cases[] = {
      {"test/events", success, "host-event test/events success \"one\""},
      {"test/events", *method_codec.EncodeErrorEnvelope("bad", "went wrong", &details),
       "host-event test/events error \"bad\" \"went wrong\" 7"},
      {"test/events", {}, "host-event test/events end"},
      {"test/events", {9}, "host-event test/events malformed"},
      {"test/calls",
       *method_codec.EncodeMethodCall(flutter::MethodCall<EncodableValue>(
           "ping", std::make_unique<EncodableValue>(EncodableMap{{Text("a"), EncodableValue(1)}}))),
       "host-call test/calls ping {\"a\": 1}"},
      {"test/plain", *message_codec.EncodeMessage(EncodableList{EncodableValue(1), EncodableValue(2)}),
       "host-message test/plain [1, 2]"},
      {"test/plain", {}, "host-message test/plain empty"},
      {"test/plain", success, "host-message test/plain malformed"},
  };
  Controller controller = CreateController("frame never\nlisten test/events\n");
  ASSERT_NE(controller, nullptr);
  FlutterDesktopMessengerRef messenger =
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get()));
  // Sized in advance, because pointers to the elements are handed out below; growing the vector
  // later could move them.
  std::vector<ReplyLog> replies(std::size(cases));
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_TRUE(FlutterDesktopMessengerSendWithReply(messenger, c.channel, c.message.data(), c.message.size(),
                                                     RecordReply, &replies[i]));
    expected.push_back(c.reported);
  }
  // Nothing has been pumped yet, so a count other than 0 would mean the reply callback ran inside
  // the send.
  EXPECT_EQ(replies.front().calls, 0) << "answered inside the host's own call";

  int engine = report.NewestEngine();
  // Waits for the last message's answer only. The loop after it then requires all earlier ones to
  // have been answered too, exactly once each.
  ASSERT_TRUE(PumpMessagesUntil([&] { return replies.back().calls == 1; }, 5s));
  for (const ReplyLog& reply : replies) {
    EXPECT_EQ(reply.calls, 1);
    EXPECT_TRUE(reply.reply.empty());
  }
  EXPECT_EQ(HostLines(report, engine), expected);
}

// What a plugin sends through the wrapper's channels, as the UI's side sees it.
TEST_F(StandinEngineTest, EventChannelStreamAndMethodAndMessageChannelsOfAPluginShowInTheReport) {
  // The two steps drive the whole life of a stream: `listen` runs the first handler function with
  // the given list, `cancel` the second.
  Controller controller = CreateController("frame never\nlisten test/stream [\"from the UI\"]\ncancel test/stream\n");
  ASSERT_NE(controller, nullptr);
  flutter::PluginRegistrar registrar(TestPluginRegistrar(controller.get()));
  const flutter::StandardMethodCodec* method_codec = &flutter::StandardMethodCodec::GetInstance();
  flutter::EventChannel<EncodableValue> stream(registrar.messenger(), "test/stream", method_codec);
  flutter::MethodChannel<EncodableValue> methods(registrar.messenger(), "test/methods", method_codec);
  MessageChannel plain(registrar.messenger(), "test/plain", &flutter::StandardMessageCodec::GetInstance());
  std::vector<EncodableValue> listened_with;
  int cancels = 0;
  // Everything is sent from inside the listen handler, on three channels in turn. The report has
  // to keep that order across channels, and the reply to `listen` comes after it all, since it is
  // sent once the handler has returned.
  stream.SetStreamHandler(std::make_unique<flutter::StreamHandlerFunctions<EncodableValue>>(
      [&](const EncodableValue* arguments, std::unique_ptr<flutter::EventSink<EncodableValue>>&& sink)
          -> std::unique_ptr<flutter::StreamHandlerError<EncodableValue>> {
        // A null pointer is stored as a null value, so there is one entry for each time the
        // handler ran.
        listened_with.push_back(arguments != nullptr ? *arguments : EncodableValue());
        sink->Success(Text("first"));
        sink->Error("bad", "went wrong", EncodableValue(7));
        methods.InvokeMethod("ping", std::make_unique<EncodableValue>(EncodableMap{{Text("n"), EncodableValue(1)}}));
        plain.Send(Text("hi"));
        sink->EndOfStream();
        // Returning no error makes the wrapper answer `listen` with success, reported as "success
        // null".
        return nullptr;
      },
      [&](const EncodableValue*) -> std::unique_ptr<flutter::StreamHandlerError<EncodableValue>> {
        ++cancels;
        return nullptr;
      }));
  int engine = report.NewestEngine();

  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "script-done")); }, 5s));
  EXPECT_THAT(listened_with, ElementsAre(EncodableValue(EncodableList{Text("from the UI")})));
  EXPECT_EQ(cancels, 1);
  EXPECT_THAT(report.EngineLines(engine),
              ElementsAre("run main", "view-controller 320 240", "registrar PigeonTestPlugin",
                          "host-event test/stream success \"first\"",
                          "host-event test/stream error \"bad\" \"went wrong\" 7",
                          "host-call test/methods ping {\"n\": 1}", "host-message test/plain \"hi\"",
                          "host-event test/stream end", "reply test/stream listen success null",
                          "reply test/stream cancel success null", "script-done"));
}

// ---- Frames and the next-frame callback ----

void CountFrame(void* user_data) {
  // `user_data` is the test's int counter, which has to outlive the registration.
  ++*static_cast<int*>(user_data);
}

// Resizes the view to no width and back: 320 x 240 becomes 0 x 240, then 320 x 240 again. Only the
// differences of the screen coordinates are used, since SWP_NOMOVE makes SetWindowPos ignore the
// position.
void Nudge(HWND view) {
  RECT bounds{};
  GetWindowRect(view, &bounds);
  constexpr UINT kFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
  SetWindowPos(view, nullptr, 0, 0, 0, bounds.bottom - bounds.top, kFlags);
  SetWindowPos(view, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top, kFlags);
}

TEST_F(StandinEngineTest, FirstFrameComesWhenTheScriptSaysAndCallsTheNextFrameCallbackOnce) {
  struct Case {
    const char* script;
    int redraws;
    bool nudge;
    bool renders;
  };
  // Cases come in pairs around a limit: "redraws 2" stays blank after one redraw and renders after
  // two, and "nudge" ignores redraws but reacts to a nudge. "never" resists both.
  const Case cases[] = {
      {"frame now\n", 0, false, true},
      {"frame after 200\n", 0, false, true},
      {"frame redraws 2\n", 1, false, false},
      {"frame redraws 2\n", 2, false, true},
      {"frame nudge\n", 2, false, false},
      {"frame nudge\n", 0, true, true},
      {"frame here\n", 0, false, true},
      {"frame never\n", 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " redraws " + std::to_string(c.redraws) + (c.nudge ? " nudged" : ""));
    Controller controller = CreateController(c.script);
    ASSERT_NE(controller, nullptr);
    int engine = report.NewestEngine();
    int frames = 0;
    // Set before any pumping, so that even "frame now" finds the callback in place.
    FlutterDesktopEngineSetNextFrameCallback(FlutterDesktopViewControllerGetEngine(controller.get()), CountFrame,
                                             &frames);
    for (int i = 0; i < c.redraws; ++i) {
      FlutterDesktopViewControllerForceRedraw(controller.get());
    }
    if (c.nudge) {
      Nudge(FlutterDesktopViewGetHWND(FlutterDesktopViewControllerGetView(controller.get())));
    }
    // Never from inside the host's own call.
    EXPECT_EQ(frames, 0);
    // The result is not checked, because cases that never render are meant to use up the full
    // time. 600 ms leaves ample room for the one that renders after 200 ms.
    PumpMessagesUntil([&] { return frames != 0; }, 600ms);
    EXPECT_EQ(frames, c.renders ? 1 : 0);
    EXPECT_EQ(report.Has(EngineLine(engine, "first-frame")), c.renders);

    if (c.renders) {
      // Later frames leave a callback that already ran alone.
      FlutterDesktopViewControllerForceRedraw(controller.get());
      PumpMessagesFor(50ms);
      // The extra redraw brings another frame, but the callback was used up by the first, so the
      // count stays at 1.
      EXPECT_EQ(frames, 1);
    }
  }
}

TEST_F(StandinEngineTest, ForcedRedrawsAndNudgesAreReported) {
  Controller controller = CreateController("frame never\n");
  ASSERT_NE(controller, nullptr);
  FlutterDesktopViewControllerForceRedraw(controller.get());
  // The two size changes of one nudge have to give a single "nudge" line.
  Nudge(FlutterDesktopViewGetHWND(FlutterDesktopViewControllerGetView(controller.get())));
  FlutterDesktopEngineReloadSystemFonts(FlutterDesktopViewControllerGetEngine(controller.get()));
  int engine = report.NewestEngine();
  // Destroying the controller writes the "shutdown" line, so it comes before the comparison. The
  // test never pumps messages itself, which is why no "script-done" is expected.
  controller.reset();
  EXPECT_THAT(report.EngineLines(engine), ElementsAre("run main", "view-controller 320 240", "redraw", "nudge", "fonts-reloaded", "shutdown"));
}

TEST_F(StandinEngineTest, ANewNextFrameCallbackAfterTheFirstFrameRunsOnTheNextFrame) {
  Controller controller = CreateController("frame now\n");
  ASSERT_NE(controller, nullptr);
  int engine = report.NewestEngine();
  ASSERT_TRUE(PumpMessagesUntil([&] { return report.Has(EngineLine(engine, "first-frame")); }, 5s));
  int frames = 0;
  FlutterDesktopEngineSetNextFrameCallback(FlutterDesktopViewControllerGetEngine(controller.get()), CountFrame,
                                           &frames);
  // With the first frame already past, setting a callback must not cause a frame by itself; the
  // count stays 0 until the forced redraw.
  PumpMessagesFor(50ms);
  EXPECT_EQ(frames, 0);
  FlutterDesktopViewControllerForceRedraw(controller.get());
  EXPECT_TRUE(PumpMessagesUntil([&] { return frames == 1; }, 5s));
}

TEST_F(StandinEngineTest, FrameHereRendersTheFirstFrameBetweenTheStepsAroundIt) {
  struct Case {
    const char* script;
    std::vector<std::string> lines;  // after "run main" and "view-controller 320 240"
  };
  // "frame here" stands first, in the middle and last. Even as the last step it has to render
  // before "script-done" is reported.
  const Case cases[] = {
      {"frame here\ncall test/a one\n", {"first-frame", "reply test/a one notimplemented", "script-done"}},
      {"call test/a one\nframe here\ncall test/b two\n",
       {"reply test/a one notimplemented", "first-frame", "reply test/b two notimplemented", "script-done"}},
      {"call test/a one\nframe here\n", {"reply test/a one notimplemented", "first-frame", "script-done"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Controller controller = CreateController(c.script);
    ASSERT_NE(controller, nullptr);
    int engine = report.NewestEngine();
    // Waits for both lines, whichever comes first, so a frame rendered too late shows up as a
    // wrong order in the comparison and not as a missing line.
    ASSERT_TRUE(PumpMessagesUntil(
        [&] { return report.Has(EngineLine(engine, "script-done")) && report.Has(EngineLine(engine, "first-frame")); },
        5s));
    std::vector<std::string> expected = {"run main", "view-controller 320 240"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(report.EngineLines(engine), expected);
  }
}

}  // namespace
