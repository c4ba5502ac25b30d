// The standard message codec against the UI's wire format: known encodings, the forms
// the UI writes, and input that must be rejected without harm.
#include <flutter/byte_streams.h>
#include <flutter/encodable_value.h>
#include <flutter/standard_codec_serializer.h>
#include <flutter/standard_message_codec.h>
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "captured_stderr.h"
#include "guarded_buffer.h"
#include "largest_allocation.h"

namespace flutter {
namespace {

using Bytes = std::vector<uint8_t>;

const StandardMessageCodec& Codec() { return StandardMessageCodec::GetInstance(); }

Bytes Encode(const EncodableValue& value) { return *Codec().EncodeMessage(value); }

// One value and its exact bytes. The same table drives the encoding and the decoding test, so an
// entry must hold in both directions; forms that are only accepted on input belong in tests of
// their own.
struct KnownEncoding {
  const char* name;
  EncodableValue value;
  Bytes bytes;
};

// What the UI's StandardMessageCodec writes for each type, byte for byte.
std::vector<KnownEncoding> KnownEncodings() {
  return {
      {"null", EncodableValue(), {0}},
      {"true", EncodableValue(true), {1}},
      {"false", EncodableValue(false), {2}},
      {"int32", EncodableValue(int32_t{0x12345678}), {3, 0x78, 0x56, 0x34, 0x12}},
      {"negative int32", EncodableValue(int32_t{-1}), {3, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"int64", EncodableValue(int64_t{0x0102030405060708}), {4, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"int64 of a small value keeps its tag", EncodableValue(int64_t{1}), {4, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"float64 aligned to 8", EncodableValue(1.0), {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"empty string", EncodableValue(std::string()), {7, 0}},
      {"string", EncodableValue("hello"), {7, 5, 'h', 'e', 'l', 'l', 'o'}},
      {"multi-byte string", EncodableValue("\xC3\xA9"), {7, 2, 0xC3, 0xA9}},
      {"uint8 list", EncodableValue(std::vector<uint8_t>{1, 2}), {8, 2, 1, 2}},
      {"int32 list aligned to 4", EncodableValue(std::vector<int32_t>{1}), {9, 1, 0, 0, 1, 0, 0, 0}},
      {"empty int32 list still padded", EncodableValue(std::vector<int32_t>{}), {9, 0, 0, 0}},
      {"int64 list aligned to 8", EncodableValue(std::vector<int64_t>{-1}),
       {10, 1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"float64 list aligned to 8", EncodableValue(std::vector<double>{1.0}),
       {11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"empty float64 list still padded", EncodableValue(std::vector<double>{}), {11, 0, 0, 0, 0, 0, 0, 0}},
      {"float32 list aligned to 4", EncodableValue(std::vector<float>{1.0f}), {14, 1, 0, 0, 0, 0, 0x80, 0x3F}},
      {"list", EncodableValue(EncodableList{EncodableValue(int32_t{1}), EncodableValue("a")}),
       {12, 2, 3, 1, 0, 0, 0, 7, 1, 'a'}},
      {"map", EncodableValue(EncodableMap{{EncodableValue("a"), EncodableValue()}}), {13, 1, 7, 1, 'a', 0}},
      // Alignment counts from the first byte of the message, not of the inner value.
      {"float64 inside a list", EncodableValue(EncodableList{EncodableValue(0.5)}),
       {12, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
      {"int32 list after a string", EncodableValue(EncodableList{EncodableValue("x"), EncodableValue(std::vector<int32_t>{2})}),
       {12, 2, 7, 1, 'x', 9, 1, 0, 2, 0, 0, 0}},
  };
}

TEST(StandardMessageCodecTest, EncodesEachTypeAsTheUiDoes) {
  for (const KnownEncoding& known : KnownEncodings()) {
    // Literal bytes are compared here, so an error made alike by encoder and decoder, which a
    // round trip would hide, still fails.
    EXPECT_EQ(Encode(known.value), known.bytes) << known.name;
  }
}

TEST(StandardMessageCodecTest, DecodesEachTypeTheUiWrites) {
  for (const KnownEncoding& known : KnownEncodings()) {
    std::unique_ptr<EncodableValue> decoded = Codec().DecodeMessage(known.bytes);
    ASSERT_TRUE(decoded) << known.name;
    EXPECT_EQ(*decoded, known.value) << known.name;
    // The index is the variant alternative held, so this also pins the type: the int64 1 must not
    // come back as an int32.
    EXPECT_EQ(decoded->index(), known.value.index()) << known.name;
  }
}

// Integers at both ends of their ranges, the smallest and a nearly largest double, and map keys of
// five different types, among them null and a list. The 300-byte list is long enough to need the
// 16-bit size escape inside a nested value.
TEST(StandardMessageCodecTest, RoundTripsNestedValuesAndExtremes) {
  EncodableValue value(EncodableMap{
      {EncodableValue("ints"), EncodableValue(EncodableList{
                                   EncodableValue(std::numeric_limits<int32_t>::min()),
                                   EncodableValue(std::numeric_limits<int32_t>::max()),
                                   EncodableValue(std::numeric_limits<int64_t>::min()),
                                   EncodableValue(std::numeric_limits<int64_t>::max())})},
      {EncodableValue(int32_t{7}), EncodableValue(std::vector<double>{-0.0, 1e308, 5e-324})},
      {EncodableValue(EncodableList{EncodableValue(true)}), EncodableValue(EncodableMap{})},
      {EncodableValue(), EncodableValue(std::vector<uint8_t>(300, 0xAB))},
      {EncodableValue(2.5), EncodableValue(std::vector<float>{1.5f, -2.0f})},
  });
  std::unique_ptr<EncodableValue> decoded = Codec().DecodeMessage(Encode(value));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, value);
}

// A size up to 253 takes one byte. From 254 to 0xFFFF it is the byte 254 and two little-endian
// bytes, and above that the byte 255 and four. So 254 itself needs the escape, and 0x12345 becomes
// 255, 0x45, 0x23, 1, 0.
TEST(StandardMessageCodecTest, SizesUseTheEscapesAtTheirBoundaries) {
  struct Case {
    size_t size;
    Bytes header;  // tag and size bytes before the data
  } cases[] = {
      {0, {8, 0}},
      {253, {8, 253}},
      {254, {8, 254, 254, 0}},
      {0xFFFF, {8, 254, 0xFF, 0xFF}},
      {0x10000, {8, 255, 0, 0, 1, 0}},
      {0x12345, {8, 255, 0x45, 0x23, 1, 0}},
  };
  for (const Case& c : cases) {
    EncodableValue value(std::vector<uint8_t>(c.size, 0x5A));
    Bytes encoded = Encode(value);
    // Checked first because the next line cuts the header off the front and needs that many bytes
    // to be there.
    ASSERT_EQ(encoded.size(), c.header.size() + c.size) << c.size;
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + c.header.size()), c.header) << c.size;
    std::unique_ptr<EncodableValue> decoded = Codec().DecodeMessage(encoded);
    ASSERT_TRUE(decoded) << c.size;
    EXPECT_EQ(*decoded, value) << c.size;
  }
}

TEST(StandardMessageCodecTest, AcceptsOtherFormsTheUiSends) {
  // The UI sends a null message as no bytes at all.
  std::unique_ptr<EncodableValue> empty = Codec().DecodeMessage(Bytes{});
  // A null pointer means that decoding failed, whereas a null message is a valid pointer to a null
  // value. The two lines check this difference.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->IsNull());

  // Integers arrive by range: int32 when they fit, int64 otherwise; LongValue reads both.
  std::unique_ptr<EncodableValue> small = Codec().DecodeMessage(Bytes{3, 0xFB, 0xFF, 0xFF, 0xFF});
  // Little-endian: the only set byte is the fifth of eight, so the value is 1 << 32, just out of
  // reach for an int32. The int32 above starts with 0xFB and is -5.
  std::unique_ptr<EncodableValue> large = Codec().DecodeMessage(Bytes{4, 0, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_TRUE(small && large);
  EXPECT_TRUE(std::holds_alternative<int32_t>(*small));
  EXPECT_EQ(small->LongValue(), -5);
  EXPECT_TRUE(std::holds_alternative<int64_t>(*large));
  EXPECT_EQ(large->LongValue(), int64_t{1} << 32);
  // LongValue does not parse text. For a value that is no integer, such as this string, it gives 0
  // and does not throw.
  EXPECT_EQ(EncodableValue("5").LongValue(), 0);

  // A repeated key keeps its last value, as a Dart map literal would.
  std::unique_ptr<EncodableValue> map = Codec().DecodeMessage(Bytes{13, 2, 7, 1, 'k', 1, 7, 1, 'k', 2});
  ASSERT_TRUE(map);
  // The message announces two entries, k with true (1) and k with false (2). One entry is left,
  // holding false.
  EXPECT_EQ(*map, EncodableValue(EncodableMap{{EncodableValue("k"), EncodableValue(false)}}));
}

// The length and text after tag 5 are read like a string's, and the result is a plain string with
// no number parsed. The list case shows that reading goes on at the right byte: after the text 7
// comes the int32 1.
TEST(StandardMessageCodecTest, DecodesLargeIntegersAsTheirText) {
  // Tag 5: an integer beyond 64 bits, which older UIs send as its hexadecimal text; the
  // host never writes it.
  struct Case {
    const char* name;
    Bytes bytes;
    EncodableValue value;
  } cases[] = {
      {"alone", {5, 4, '0', 'x', '1', 'f'}, EncodableValue("0x1f")},
      {"empty", {5, 0}, EncodableValue(std::string())},
      {"inside a list", {12, 2, 5, 1, '7', 3, 1, 0, 0, 0}, EncodableValue(EncodableList{EncodableValue("7"), EncodableValue(int32_t{1})})},
  };
  for (const Case& c : cases) {
    std::unique_ptr<EncodableValue> decoded = Codec().DecodeMessage(c.bytes);
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_EQ(*decoded, c.value) << c.name;
  }
}

// Each string goes through encode and decode and must come back as well-formed UTF-8, with EF BF
// BD, the replacement character, where bytes were bad.
TEST(StandardMessageCodecTest, RepairsStringsTheUiCouldNotDecode) {
  struct Case {
    const char* name;
    std::string text;
    // A cut-off but so far valid sequence counts as one error, so E2 82 gives one replacement.
    // Bytes that cannot form a valid start are replaced one by one: the overlong C0 AF gives two,
    // the surrogate ED A0 80 three and F4 90 80 80 four. Valid four-byte text stays untouched.
    std::string sent;
  } cases[] = {
      {"stray continuation byte", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
      {"truncated sequence at the end", "a\xE2\x82", "a\xEF\xBF\xBD"},
      {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"well-formed four-byte sequence", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<EncodableValue> decoded = Codec().DecodeMessage(Encode(EncodableValue(c.text)));
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_EQ(*decoded, EncodableValue(c.sent)) << c.name;
  }
}

TEST(StandardMessageCodecTest, RejectsEveryTruncation) {
  // The outer list announces seven elements, so each shorter prefix lacks something: part of a
  // number, a string, padding, a map entry or the last bytes. The 260-byte list adds cuts inside a
  // 16-bit size escape.
  EncodableValue value(EncodableList{
      EncodableValue(int64_t{-2}), EncodableValue(1.25), EncodableValue("text"),
      EncodableValue(std::vector<int32_t>{1, 2}), EncodableValue(std::vector<double>{}),
      EncodableValue(EncodableMap{{EncodableValue(int32_t{1}), EncodableValue(std::vector<float>{3.0f})}}),
      EncodableValue(std::vector<uint8_t>(260, 1))});
  Bytes encoded = Encode(value);
  testing_support::GuardedBuffer buffer;
  // Length 0 is the null message, which is valid.
  for (size_t length = 1; length < encoded.size(); ++length) {
    // Each prefix is placed to end right at the guard page. Cutting the length alone would leave
    // the remaining bytes readable behind it, and an overread would go unnoticed.
    const uint8_t* prefix = buffer.Place(Bytes(encoded.begin(), encoded.begin() + length));
    EXPECT_FALSE(Codec().DecodeMessage(prefix, length)) << "truncated to " << length;
  }
}

// Each message breaks one rule: an unknown tag, a leftover byte, a size beyond the data, or a
// size, padding or value cut short. The decoder must return null for all of them.
TEST(StandardMessageCodecTest, RejectsMalformedMessages) {
  struct Case {
    const char* name;
    // In the int64 list the size is 0x80000000. Times 8 bytes that is 0x400000000, which is 0 in
    // 32 bits, so a narrow product would take the list for empty. The float32 list needs 8 bytes
    // for its two elements, but only 4 remain after two bytes of padding.
    Bytes bytes;
  } cases[] = {
      {"large integer longer than the message", {5, 3, '1'}},
      {"unknown tag", {15}},
      {"tag 255", {255}},
      {"unknown tag inside a list", {12, 2, 0, 42}},
      {"trailing byte", {0, 0}},
      {"string longer than the message", {7, 255, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"uint8 list longer than the message", {8, 254, 0xFF, 0xFF, 1, 2}},
      {"int64 list whose byte count overflows 32 bits", {10, 255, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"float32 list longer than the message", {14, 2, 0, 0, 0, 0, 0, 0}},
      {"list of four billion elements", {12, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"map of four billion entries", {13, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
      {"map with a key and no value", {13, 1, 0}},
      {"16-bit size escape cut short", {7, 254, 1}},
      {"32-bit size escape cut short", {7, 255, 1, 0}},
      {"float64 without its padding", {6, 0, 0, 0}},
  };
  testing_support::GuardedBuffer buffer;
  // One buffer serves all cases, since the decoder is done with the placed bytes before the next
  // Place overwrites them.
  for (const Case& c : cases) {
    EXPECT_FALSE(Codec().DecodeMessage(buffer.Place(c.bytes), c.bytes.size())) << c.name;
  }
}

TEST(StandardMessageCodecTest, BoundsNestingDepth) {
  // Builds depth lists of one element each around a null. A depth of 2 gives {12, 1, 12, 1, 0}, so
  // the message is well formed at any depth and only the nesting can be the reason for a
  // rejection.
  auto nested_lists = [](size_t depth) {
    Bytes bytes;
    for (size_t i = 0; i < depth; ++i) bytes.insert(bytes.end(), {12, 1});
    bytes.push_back(0);
    return bytes;
  };
  // Ordinary nesting must still be accepted, so a depth limit in the decoder may not be lowered
  // below what this needs.
  EXPECT_TRUE(Codec().DecodeMessage(nested_lists(100)));
  // Far more than the decoder recurses into; must fail without exhausting the stack.
  EXPECT_FALSE(Codec().DecodeMessage(nested_lists(200000)));

}

TEST(StandardMessageCodecTest, AllocatesByWhatItDecodesNotByWhatSizesClaim) {
  // Nested lists, each claiming as many elements as the rest of the message has bytes,
  // then a bad tag: nothing big may be allocated on the way to the rejection.
  constexpr size_t kMessageSize = 1 << 20;
  Bytes greedy;
  // Writes 400 list headers of 6 bytes: the tag, the escape 255 and a 32-bit size.
  while (greedy.size() < 400 * 6) {
    // What is left of the message after this header. The first claim is 1048576 - 0 - 6 = 1048570.
    // With at least one byte per element such a count is just possible, so comparing it with the
    // remaining bytes does not expose it.
    uint32_t claimed = static_cast<uint32_t>(kMessageSize - greedy.size() - 6);
    greedy.insert(greedy.end(), {12, 255, static_cast<uint8_t>(claimed), static_cast<uint8_t>(claimed >> 8),
                                 static_cast<uint8_t>(claimed >> 16), static_cast<uint8_t>(claimed >> 24)});
  }
  // Fills the message up to the claimed length, so the claims match the real size; 99 is no known
  // tag.
  greedy.resize(kMessageSize, 99);
  // Reset only now, because building the message has itself allocated a megabyte.
  testing_support::ResetLargestAllocation();
  EXPECT_FALSE(Codec().DecodeMessage(greedy));
  // Reserving space for even the first claimed count would take over a million elements, far
  // beyond this bound.
  EXPECT_LT(testing_support::LargestAllocation(), 4096u);
}

// NaN compares false with every number, so a plain less-than would make it equivalent to all of
// them and break the ordering that std::map relies on. The keys must be ordered so that NaN has a
// place of its own.
TEST(StandardMessageCodecTest, MapKeysKeepAStrictOrderWithNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EncodableMap map;
  map[EncodableValue(1.0)] = EncodableValue("one");
  map[EncodableValue(nan)] = EncodableValue("nan");
  map[EncodableValue(2.0)] = EncodableValue("two");
  // NaN has to be found again as the same key, so this overwrites the earlier entry. That leaves
  // four: 1.0, 2.0, NaN and the list.
  map[EncodableValue(nan)] = EncodableValue("nan again");
  map[EncodableValue(std::vector<double>{nan})] = EncodableValue("list");
  EXPECT_EQ(map.size(), 4u);
  EXPECT_EQ(map[EncodableValue(2.0)], EncodableValue("two"));
  EXPECT_EQ(map.rbegin()->second, EncodableValue("list"));
  // Second from the end, right before the list key, which puts NaN after all the numbers.
  EXPECT_EQ(std::prev(map.end(), 2)->second, EncodableValue("nan again"));
}

// The application's own type, carried by a serializer that knows it under tag 128.
struct Point {
  int32_t x;
  int32_t y;
};

// Adds one type to the standard ones by handling its own tag and passing everything else to the
// base class. WriteValue and ReadValueOfType must agree on the tag and on the order of the fields.
class PointSerializer : public StandardCodecSerializer {
 public:
  static constexpr uint8_t kPointType = 128;

  void WriteValue(const EncodableValue& value, ByteStreamWriter* stream) const override {
    if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
      // The type is checked before the cast, since any_cast to a reference throws
      // std::bad_any_cast when another type is held.
      if (custom->type() == typeid(Point)) {
        const auto& point = std::any_cast<const Point&>(static_cast<const std::any&>(*custom));
        stream->WriteByte(kPointType);
        stream->WriteInt32(point.x);
        stream->WriteInt32(point.y);
        return;
      }
    }
    // Reached by standard values and by custom values of other types.
    StandardCodecSerializer::WriteValue(value, stream);
  }

 protected:
  // The tag has already been read from the stream when this is called, so reading starts at the
  // first byte after it.
  EncodableValue ReadValueOfType(uint8_t type, ByteStreamReader* stream) const override {
    if (type != kPointType) return StandardCodecSerializer::ReadValueOfType(type, stream);
    // x comes before y, as WriteValue wrote them; both are plain int32 values without tags of
    // their own.
    int32_t x = stream->ReadInt32();
    int32_t y = stream->ReadInt32();
    return CustomEncodableValue(Point{x, y});
  }
};

TEST(StandardMessageCodecTest, ADerivedSerializerCarriesItsOwnTypesInsideStandardOnes) {
  // Static because the codec obtained below is shared and is looked up by this address, so the
  // serializer must stay alive after the test ends.
  static const PointSerializer serializer;
  const StandardMessageCodec& codec = StandardMessageCodec::GetInstance(&serializer);
  EXPECT_NE(&codec, &Codec());
  // Asking again with the same serializer gives the same codec object, while the check above shows
  // that it is not the default one.
  EXPECT_EQ(&StandardMessageCodec::GetInstance(&serializer), &codec);

  EncodableValue value(EncodableList{EncodableValue(CustomEncodableValue(Point{3, -4})), EncodableValue("after")});
  Bytes encoded = *codec.EncodeMessage(value);
  // The point sits inside a standard list, which shows that the base class comes back to the
  // derived serializer for each element. After tag 128 come 3 and -4 as four little-endian bytes
  // each, without padding, and then the string.
  EXPECT_EQ(encoded, (Bytes{12, 2, 128, 3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF, 7, 5, 'a', 'f', 't', 'e', 'r'}));
  std::unique_ptr<EncodableValue> decoded = codec.DecodeMessage(encoded);
  ASSERT_TRUE(decoded);
  const auto& list = std::get<EncodableList>(*decoded);
  ASSERT_EQ(list.size(), 2u);
  const auto& custom = std::get<CustomEncodableValue>(list[0]);
  // Must hold before the any_cast below, which would throw on another type.
  ASSERT_EQ(custom.type(), typeid(Point));
  const auto& point = std::any_cast<const Point&>(static_cast<const std::any&>(custom));
  EXPECT_EQ(point.x, 3);
  EXPECT_EQ(point.y, -4);
  EXPECT_EQ(list[1], EncodableValue("after"));
  // The standard codec knows no tag 128.
  EXPECT_FALSE(Codec().DecodeMessage(encoded));
}

// The standard codec cannot write a Point. It puts a null in its place, so the list keeps its two
// elements and the true after it stays readable.
TEST(StandardMessageCodecTest, ACustomValueWithoutItsSerializerIsWrittenAsNull) {
  testing_support::CapturedStderr stderr_text;
  EncodableValue value(EncodableList{EncodableValue(CustomEncodableValue(Point{1, 2})), EncodableValue(true)});
  EXPECT_EQ(Encode(value), (Bytes{12, 2, 0, 1}));
  // Only the presence of a diagnostic is checked; its wording may change without breaking this
  // test.
  EXPECT_NE(stderr_text.text(), "");
}

}  // namespace
}  // namespace flutter
