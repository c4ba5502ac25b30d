// The host channel against the system cursor, which the whole display shares: these cases
// run one at a time, and still other programs' windows feed the cursor stale positions now
// and then. Under Wine a reading taken soon after a move may be such a position; a quiet
// cursor reads true again. So every move here goes far past a corner of the screen, where
// any starting point ends up in the same place, and the tests wait for that place.
#include "flutter_host/host_channel.h"

#include <windows.h>

#include <flutter/binary_messenger.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/flutter_host/recording_messenger.h"
#include "tests/support/wait_until.h"

namespace {

using flutter::EncodableList;
using flutter::EncodableValue;

constexpr int kFarBeyondTheScreen = 100000;

class SystemCursorTest : public testing::Test {
 protected:
  void SetUp() override {
    // Away from the corners the moves go to, so that reaching one shows the move.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
    ASSERT_TRUE(CursorSettlesAt({GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2}));
  }

  const POINT bottom_left{0, GetSystemMetrics(SM_CYSCREEN) - 1};
  const POINT top_right{GetSystemMetrics(SM_CXSCREEN) - 1, 0};
};

TEST_F(SystemCursorTest, MoveCursorByMovesTheSystemCursor) {
  EXPECT_TRUE(MoveCursorBy(-kFarBeyondTheScreen, kFarBeyondTheScreen));
  EXPECT_TRUE(CursorSettlesAt(bottom_left));
}

TEST_F(SystemCursorTest, BumpMouseThroughTheChannelMovesTheSystemCursorAndAnswersTrue) {
  RecordingMessenger messenger;
  RegisterHostChannel(&messenger);
  ASSERT_EQ(messenger.handlers.count(kHostChannelName), 1u);
  const flutter::StandardMethodCodec& codec = flutter::StandardMethodCodec::GetInstance();
  flutter::MethodCall<EncodableValue> call(
      "bumpMouse", std::make_unique<EncodableValue>(
                       EncodableList{EncodableValue(kFarBeyondTheScreen), EncodableValue(-kFarBeyondTheScreen)}));
  std::unique_ptr<std::vector<uint8_t>> message = codec.EncodeMethodCall(call);

  std::vector<std::vector<uint8_t>> replies;
  messenger.handlers[kHostChannelName](message->data(), message->size(),
                                       [&replies](const uint8_t* data, size_t size) {
                                         replies.emplace_back(data, data + size);
                                       });

  EncodableValue answer(true);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], *codec.EncodeSuccessEnvelope(&answer));
  EXPECT_TRUE(CursorSettlesAt(top_right));
}

}  // namespace
