// The standard method codec: calls and envelopes as the UI writes and reads them, and
// replies it must reject.
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/method_result_functions.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "guarded_buffer.h"

namespace flutter {
namespace {

using Bytes = std::vector<uint8_t>;

const StandardMethodCodec& Codec() { return StandardMethodCodec::GetInstance(); }

// Records the one answer a reply produced.
struct RecordedAnswer {
  std::string kind = "none";  // "success", "error", "not implemented"
  EncodableValue value;       // success value or error details
  std::string code;
  std::string message;
  bool has_details = false;

  // The callbacks capture this object's address, so the record must stay in place and outlive the
  // result it hands out. A kind still at "none" afterwards proves that no callback ran.
  std::unique_ptr<MethodResult<>> Result() {
    return std::make_unique<MethodResultFunctions<>>(
        [this](const EncodableValue* result) {
          kind = "success";
          // A null pointer leaves the value at its default, a null EncodableValue, so a success
          // without a value and a success with an explicit null look the same here.
          if (result) value = *result;
        },
        [this](const std::string& error_code, const std::string& error_message, const EncodableValue* details) {
          kind = "error";
          code = error_code;
          message = error_message;
          has_details = details != nullptr;
          if (details) value = *details;
        },
        [this] { kind = "not implemented"; });
  }
};

// Compares the encoded bytes, then decodes the expected bytes rather than the encoder's output, so
// a mistake made equally in both directions still shows. In the float64 row the name takes offsets
// 0 to 2 and the tag 6 offset 3; four zeros pad to offset 8, where the eight little-endian bytes
// of 1.0 begin.
TEST(StandardMethodCodecTest, EncodesCallsAsTheUiDoes) {
  struct Case {
    const char* name;
    std::string method;
    std::unique_ptr<EncodableValue> arguments;
    Bytes bytes;
  };
  Case cases[] = {
      {"no arguments", "m", nullptr, {7, 1, 'm', 0}},
      {"int32 argument", "bumpMouse", std::make_unique<EncodableValue>(int32_t{5}),
       {7, 9, 'b', 'u', 'm', 'p', 'M', 'o', 'u', 's', 'e', 3, 5, 0, 0, 0}},
      // The double's padding counts from the start of the call, not of the arguments.
      {"float64 argument", "m", std::make_unique<EncodableValue>(1.0),
       {7, 1, 'm', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
  };
  for (Case& c : cases) {
    // The call takes ownership of the arguments and leaves the case's pointer empty, so the
    // comparison below reads them from the call.
    MethodCall<> call(c.method, std::move(c.arguments));
    EXPECT_EQ(*Codec().EncodeMethodCall(call), c.bytes) << c.name;
    std::unique_ptr<MethodCall<>> decoded = Codec().DecodeMethodCall(c.bytes);
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_EQ(decoded->method_name(), c.method) << c.name;
    ASSERT_TRUE(decoded->arguments()) << c.name;
    // Absent arguments are written as a null value (the final 0 of the first row) and come back as
    // a pointer to a null EncodableValue, not as a null pointer.
    EXPECT_EQ(*decoded->arguments(), call.arguments() ? *call.arguments() : EncodableValue()) << c.name;
  }
}

TEST(StandardMethodCodecTest, RejectsMessagesThatAreNoMethodCall) {
  // A map with a string, an integer and a double in it makes the truncation loop cut inside many
  // kinds of value: tags, lengths, padding and payloads.
  Bytes valid = *Codec().EncodeMethodCall(
      MethodCall<>("bumpMouse", std::make_unique<EncodableValue>(EncodableMap{
                                    {EncodableValue("dx"), EncodableValue(int32_t{5})},
                                    {EncodableValue("dy"), EncodableValue(1.5)}})));
  testing_support::GuardedBuffer buffer;
  // The loop starts at the empty message and stops one byte short of the full one, which is the
  // only length that decodes.
  for (size_t length = 0; length < valid.size(); ++length) {
    const uint8_t* prefix = buffer.Place(Bytes(valid.begin(), valid.begin() + length));
    EXPECT_FALSE(Codec().DecodeMethodCall(prefix, length)) << "truncated to " << length;
  }
  // The first two rows hold two well-formed values each, so only the type of the first one, which
  // must be a string, makes them fail. The fourth appends one byte to a complete call: a decoder
  // has to use up the whole message.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"name is an integer", {3, 1, 0, 0, 0, 0}},
      {"name is null", {0, 0}},
      {"name without arguments", {7, 1, 'm'}},
      {"trailing byte after the arguments", {7, 1, 'm', 0, 0}},
      {"bad tag in the arguments", {7, 1, 'm', 99}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Codec().DecodeMethodCall(buffer.Place(c.bytes), c.bytes.size())) << c.name;
  }
}

// An envelope opens with 0 for success or 1 for error. The double of the second row has its tag at
// offset 1, so six zeros of padding lead to offset 8 and the whole takes 16 bytes. An error
// carries code, message and details in that order; an empty message is written as null, the single
// byte 0, not as a string of length zero.
TEST(StandardMethodCodecTest, EncodesEnvelopesAsTheUiReadsThem) {
  EncodableValue details(int32_t{7});
  EncodableValue result(2.0);
  struct Case {
    const char* name;
    Bytes encoded;
    Bytes expected;
  } cases[] = {
      {"success without a value", *Codec().EncodeSuccessEnvelope(), {0, 0}},
      {"success with a double, aligned from the envelope's first byte", *Codec().EncodeSuccessEnvelope(&result),
       {0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
      {"error with an empty message and no details", *Codec().EncodeErrorEnvelope("e"), {1, 7, 1, 'e', 0, 0}},
      {"error with message and details", *Codec().EncodeErrorEnvelope("e", "m", &details),
       {1, 7, 1, 'e', 7, 1, 'm', 3, 7, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encoded, c.expected) << c.name;
}

// An error reply may carry a fourth value, a stack trace, which is accepted but reaches no
// callback. A null message arrives as an empty string. In the fourth row the last byte, 1, is the
// tag for true and so the details.
TEST(StandardMethodCodecTest, ProcessesEachReplyTheUiSends) {
  struct Case {
    const char* name;
    Bytes reply;
    std::string kind;
    EncodableValue value;
    std::string code;
    std::string message;
  } cases[] = {
      {"success with null", {0, 0}, "success", EncodableValue(), "", ""},
      {"success with a string", {0, 7, 2, 'o', 'k'}, "success", EncodableValue("ok"), "", ""},
      {"error with code only", {1, 7, 1, 'e', 0, 0}, "error", EncodableValue(), "e", ""},
      {"error with message and details", {1, 7, 1, 'e', 7, 1, 'm', 1}, "error", EncodableValue(true), "e", "m"},
      {"error with a stack trace", {1, 7, 1, 'e', 7, 1, 'm', 0, 7, 2, 's', 't'}, "error", EncodableValue(), "e", "m"},
      {"error with a null stack trace", {1, 7, 1, 'e', 0, 0, 0}, "error", EncodableValue(), "e", ""},
  };
  for (const Case& c : cases) {
    RecordedAnswer answer;
    auto result = answer.Result();
    // The return value tells whether the envelope was understood, so it is true for error replies
    // as well.
    EXPECT_TRUE(Codec().DecodeAndProcessResponseEnvelope(c.reply.data(), c.reply.size(), result.get())) << c.name;
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    EXPECT_EQ(answer.value, c.value) << c.name;
    EXPECT_EQ(answer.code, c.code) << c.name;
    EXPECT_EQ(answer.message, c.message) << c.name;
  }
}

// A malformed reply must return false without any callback running, so the envelope has to be
// checked to its end before the result is answered. The stack trace rows need this most: their
// code, message and details are fine and the fault comes last. In the final row the code claims
// five bytes and only one follows.
TEST(StandardMethodCodecTest, LeavesTheResultAloneForAMalformedReply) {
  struct Case {
    const char* name;
    Bytes reply;
  } cases[] = {
      {"empty", {}},
      {"unknown envelope", {2, 0}},
      {"success without a value", {0}},
      {"success with trailing bytes", {0, 0, 0}},
      {"error code not a string", {1, 3, 1, 0, 0, 0, 0, 0}},
      {"error message not a string", {1, 7, 1, 'e', 3, 1, 0, 0, 0, 0}},
      {"error without details", {1, 7, 1, 'e', 0}},
      {"error with a stack trace that is no string", {1, 7, 1, 'e', 0, 0, 1}},
      {"error with bytes after the stack trace", {1, 7, 1, 'e', 0, 0, 0, 0}},
      {"error code cut short", {1, 7, 5, 'e'}},
  };
  testing_support::GuardedBuffer buffer;
  for (const Case& c : cases) {
    // A fresh record for each case keeps an earlier answer from hiding a missing or unwanted one.
    RecordedAnswer answer;
    auto result = answer.Result();
    EXPECT_FALSE(Codec().DecodeAndProcessResponseEnvelope(buffer.Place(c.reply), c.reply.size(), result.get()))
        << c.name;
    EXPECT_EQ(answer.kind, "none") << c.name;
  }
}

}  // namespace
}  // namespace flutter
