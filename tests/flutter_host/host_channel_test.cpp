// The host channel's calls against a cursor of the test's own: the one system cursor is
// shared with every program on the display, whose windows feed it positions of their own
// at any moment, so a reading of it proves nothing about this code.
#include "flutter_host/host_channel.h"

#include <windows.h>

#include <flutter/binary_messenger.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/flutter_host/recording_messenger.h"

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// The two coordinates differ and neither is zero, so swapped axes or a move to the bare offsets
// would show up.
constexpr POINT kStart{500, 400};

// The test's cursor: where it is, whether it can be read, and every placement made; read
// and placed through Read() and Place().
struct FakeCursor {
  POINT position = kStart;
  bool readable = true;
  std::vector<POINT> placements;

  // The returned function holds a pointer to this cursor, so the cursor has to outlive it. A
  // failed read follows GetCursorPos: it sets the last error, returns FALSE and leaves the output
  // unwritten.
  CursorReadFunction Read() {
    return [this](POINT* read) {
      if (!readable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      }
      *read = position;
      return TRUE;
    };
  }
  // Updates the position as well as the list, so a later read sees the move. Placing never fails
  // here. The function points back to this cursor, just as the reading one does.
  CursorWriteFunction Place() {
    return [this](int x, int y) {
      placements.push_back({x, y});
      position = {x, y};
      return TRUE;
    };
  }
};

// Each answer that a call got, as text.
class RecordingResult : public flutter::MethodResult<EncodableValue> {
 public:
  // Keeps only the pointer, so the vector has to outlive the result object.
  explicit RecordingResult(std::vector<std::string>* answers) : answers(answers) {}

 protected:
  void SuccessInternal(const EncodableValue* result) override {
    // A success with no value, or with one that is not a bool, is recorded as plain "success" and
    // so never passes for "success true".
    const bool* value = result ? std::get_if<bool>(result) : nullptr;
    answers->push_back(value == nullptr ? "success" : (*value ? "success true" : "success false"));
  }
  void ErrorInternal(const std::string& code, const std::string&, const EncodableValue*) override {
    answers->push_back("error " + code);
  }
  void NotImplementedInternal() override { answers->push_back("not implemented"); }

 private:
  std::vector<std::string>* answers;
};

class HostMethodTest : public testing::Test {
 protected:
  // Hands one call to the handler with the test's cursor; the answers it gave.
  std::vector<std::string> Call(const std::string& method, std::unique_ptr<EncodableValue> arguments) {
    // Starts empty and gains an entry for each answer. Comparing the whole vector therefore
    // catches a call that is answered twice or not at all. The handler has to answer before it
    // returns, as the result writes into this local.
    std::vector<std::string> answers;
    flutter::MethodCall<EncodableValue> call(method, std::move(arguments));
    HandleHostMethodCall(call, std::make_unique<RecordingResult>(&answers), fake_cursor.Read(),
                         fake_cursor.Place());
    return answers;
  }

  FakeCursor fake_cursor;
};

struct BumpCase {
  const char* name;
  std::string method;
  std::optional<EncodableValue> arguments;  // nothing: the call has no arguments at all
  bool implemented;
  // Relative to kStart, not a screen position; it is not looked at when implemented is false.
  POINT expected_move;
};

void PrintTo(const BumpCase& test_case, std::ostream* out) { *out << test_case.name; }

// The static is built on the first call, so the table is complete whenever the test instantiation
// asks for it. An offset counts only as a 32-bit integer: 5.0, int64_t{5} and "5" are held as
// other types and count as zero. Each axis is judged alone, so a bad dx still leaves dy at -3. Map
// keys have to match in type and case.
const std::vector<BumpCase>& BumpCases() {
  static const std::vector<BumpCase> cases = {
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
  return cases;
}

class BumpMouseTest : public HostMethodTest, public testing::WithParamInterface<BumpCase> {};

TEST_P(BumpMouseTest, AnswersOnceAndPlacesTheCursorByItsOffsets) {
  const BumpCase& bump = GetParam();
  // Stays null when the case has no arguments at all, which differs from NullArgumentMovesNothing,
  // where a value is present and holds null.
  std::unique_ptr<EncodableValue> arguments;
  if (bump.arguments) arguments = std::make_unique<EncodableValue>(*bump.arguments);

  std::vector<std::string> answers = Call(bump.method, std::move(arguments));

  if (bump.implemented) {
    EXPECT_EQ(answers, std::vector<std::string>{"success true"});
    // Even a move by nothing places the cursor where it was read.
    ASSERT_EQ(fake_cursor.placements.size(), 1u);
    // For a move of {5, -3} from {500, 400} the single placement has to be at {505, 397}.
    EXPECT_EQ(fake_cursor.placements[0].x, kStart.x + bump.expected_move.x);
    EXPECT_EQ(fake_cursor.placements[0].y, kStart.y + bump.expected_move.y);
  } else {
    EXPECT_EQ(answers, std::vector<std::string>{"not implemented"});
    EXPECT_TRUE(fake_cursor.placements.empty()) << "the cursor is left alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, BumpMouseTest, testing::ValuesIn(BumpCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// One past INT32_MAX is INT32_MIN, so 500 + INT32_MAX lands on INT32_MIN + 499. Downwards, -400 +
// INT32_MIN lands on INT32_MAX - 399. The expected values are written in that form because adding
// the operands directly would overflow a signed int in the test itself.
TEST_F(HostMethodTest, OffsetsWrapAroundInsteadOfSaturating) {
  // A monitor left of or above the primary one gives negative positions.
  fake_cursor.position = {500, -400};
  EXPECT_TRUE(MoveCursorBy(INT32_MAX, INT32_MIN, fake_cursor.Read(), fake_cursor.Place()));
  ASSERT_EQ(fake_cursor.placements.size(), 1u);
  EXPECT_EQ(fake_cursor.placements[0].x, INT32_MIN + 499);
  EXPECT_EQ(fake_cursor.placements[0].y, INT32_MAX - 399);
}

// An unreadable cursor is reported as a successful reply carrying false, not as a channel error.
// Without a starting point there is nothing to add the offsets to, so no placement may follow,
// neither from the direct call nor from the one through the handler.
TEST_F(HostMethodTest, UnreadableCursorAnswersFalseAndLeavesTheCursor) {
  fake_cursor.readable = false;
  EXPECT_FALSE(MoveCursorBy(5, -3, fake_cursor.Read(), fake_cursor.Place()));

  std::vector<std::string> answers =
      Call("bumpMouse", std::make_unique<EncodableValue>(EncodableList{EncodableValue(5), EncodableValue(-3)}));

  EXPECT_EQ(answers, std::vector<std::string>{"success false"});
  EXPECT_TRUE(fake_cursor.placements.empty());
}

// ---- The channel ----

const flutter::StandardMethodCodec& Codec() { return flutter::StandardMethodCodec::GetInstance(); }

TEST(HostChannelTest, IsServedUnderItsNameWithTheStandardMethodCodec) {
  const std::string name = kHostChannelName;
  // Requires something before the suffix, and keeps the subtraction in the next line from wrapping
  // below zero.
  ASSERT_GT(name.size(), std::string("/host").size());
  EXPECT_EQ(name.substr(name.size() - 5), "/host");

  RecordingMessenger messenger;
  RegisterHostChannel(&messenger);
  ASSERT_EQ(messenger.handlers.size(), 1u);
  ASSERT_EQ(messenger.handlers.count(name), 1u);

  // An unknown method leaves the system cursor alone; the reply shows the codec at work.
  flutter::MethodCall<EncodableValue> call("bumpMouseBy", std::make_unique<EncodableValue>(EncodableList{}));
  // The handler is fed encoded bytes, as a message from the UI would be, so a channel registered
  // with another codec could not be relied on to read the method name.
  std::unique_ptr<std::vector<uint8_t>> message = Codec().EncodeMethodCall(call);
  std::vector<std::optional<std::vector<uint8_t>>> replies;
  // A null pointer with size 0 gives an empty vector, so a reply without content is still stored
  // and counted.
  messenger.handlers[name](message->data(), message->size(), [&replies](const uint8_t* data, size_t size) {
    replies.emplace_back(std::vector<uint8_t>(data, data + size));
  });
  ASSERT_EQ(replies.size(), 1u);
  // In Flutter's method channel protocol an empty reply means not implemented, while success and
  // error envelopes have at least one byte.
  EXPECT_TRUE(replies[0]->empty()) << "not implemented";
}

}  // namespace
