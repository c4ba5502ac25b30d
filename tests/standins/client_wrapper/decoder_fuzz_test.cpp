// Random and mutated input for the decoders: nothing crashes or reads out of bounds, and
// whatever decodes re-encodes to a stable form.
#include <flutter/encodable_value.h>
#include <flutter/method_result_functions.h>
#include <flutter/standard_message_codec.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "guarded_buffer.h"

namespace flutter {
namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::GuardedBuffer;

// A fixed seed makes the sequence of inputs repeat from run to run with the same standard library,
// so the iteration number in a failure message is enough to find the input again.
constexpr uint32_t kSeed = 20240611;
// A quarter of the rounds, 5000, use purely random bytes and the other 15000 use mutated seeds.
constexpr int kIterations = 20000;

// Valid messages to mutate, so that mutations reach deep into the decoder.
std::vector<Bytes> Seeds() {
  const StandardMessageCodec& codec = StandardMessageCodec::GetInstance();
  EncodableValue rich(EncodableMap{
      {EncodableValue("list"), EncodableValue(EncodableList{EncodableValue(int32_t{1}), EncodableValue(2.5),
                                                            EncodableValue(int64_t{-3}), EncodableValue()})},
      {EncodableValue(int32_t{4}), EncodableValue(std::vector<int32_t>{1, 2, 3})},
      {EncodableValue(true), EncodableValue(std::vector<double>{0.5})},
      {EncodableValue("bytes"), EncodableValue(std::vector<uint8_t>{9, 8, 7})},
      {EncodableValue("f32"), EncodableValue(std::vector<float>{1.0f})},
      {EncodableValue("i64"), EncodableValue(std::vector<int64_t>{5})},
  });
  // The second seed holds the first one twice and is the longest, which the capacity check in the
  // test relies on. The third is written out by hand instead of coming from the encoder.
  return {*codec.EncodeMessage(rich), *codec.EncodeMessage(EncodableValue(EncodableList{rich, rich})),
          Bytes{7, 1, 'm', 12, 2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0}};
}

Bytes Mutate(const Bytes& seed, std::mt19937& random) {
  Bytes bytes = seed;
  int mutations = std::uniform_int_distribution<int>(1, 4)(random);
  // An earlier round may have cut the bytes down to nothing; size() - 1 would then wrap around, so
  // the loop ends there.
  for (int i = 0; i < mutations && !bytes.empty(); ++i) {
    size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
      case 0:
        bytes[at] = static_cast<uint8_t>(random());
        break;
      case 1:
        // Since at is below the size, this drops at least one byte, and all of them when at is 0.
        bytes.resize(at);
        break;
      case 2:
        // The one mutation that lengthens the input. With at most four rounds a seed grows by no
        // more than four bytes, within the eight spare ones the test asks for.
        bytes.insert(bytes.begin() + at, static_cast<uint8_t>(random()));
        break;
      default:
        // Picks from the top of the byte range far more often than a uniformly random byte would.
        bytes[at] = static_cast<uint8_t>(std::uniform_int_distribution<int>(250, 255)(random));
        break;
    }
  }
  return bytes;
}

TEST(DecoderFuzzTest, RandomAndMutatedInputIsDecodedOrRejectedCleanly) {
  const StandardMessageCodec& message_codec = StandardMessageCodec::GetInstance();
  const StandardMethodCodec& method_codec = StandardMethodCodec::GetInstance();
  std::mt19937 random(kSeed);
  std::vector<Bytes> seeds = Seeds();
  // Without callbacks, whatever outcome a decoded envelope reports is simply discarded.
  MethodResultFunctions<> ignored(nullptr, nullptr, nullptr);
  GuardedBuffer buffer;
  ASSERT_LE(seeds[1].size() + 8, GuardedBuffer::kCapacity);

  for (int i = 0; i < kIterations; ++i) {
    Bytes input;
    if (i % 4 == 0) {
      input.resize(std::uniform_int_distribution<size_t>(0, 48)(random));
      for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    } else {
      // With three seeds the rounds 1, 2, 3 and 5 take seeds 1, 2, 0 and 2. As 3 and 4 share no
      // factor, skipping every fourth round still leaves all seeds in use.
      input = Mutate(seeds[i % seeds.size()], random);
    }
    const uint8_t* guarded = buffer.Place(input);

    // A null value means the input was rejected, which is a valid outcome and leaves nothing to
    // compare.
    if (std::unique_ptr<EncodableValue> value = message_codec.DecodeMessage(guarded, input.size())) {
      // One round may still repair strings (and so reorder map keys); after that the
      // encoding must be a fixed point.
      std::unique_ptr<EncodableValue> repaired = message_codec.DecodeMessage(*message_codec.EncodeMessage(*value));
      ASSERT_TRUE(repaired) << "iteration " << i;
      Bytes encoded = *message_codec.EncodeMessage(*repaired);
      std::unique_ptr<EncodableValue> again = message_codec.DecodeMessage(encoded);
      ASSERT_TRUE(again) << "iteration " << i;
      // Compares bytes and not values, because a decoded NaN would not equal itself.
      ASSERT_EQ(*message_codec.EncodeMessage(*again), encoded) << "iteration " << i;
    }
    // The same bytes go through the method decoders whether or not they formed a message. The
    // results are not looked at; what counts is that the calls return.
    method_codec.DecodeMethodCall(guarded, input.size());
    method_codec.DecodeAndProcessResponseEnvelope(guarded, input.size(), &ignored);
  }
}

}  // namespace
}  // namespace flutter
