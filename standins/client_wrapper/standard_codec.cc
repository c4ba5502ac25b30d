// The standard codecs: EncodableValue's order, the serializer of the standard types and
// the message and method codecs built on it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "byte_buffer_streams.h"
#include "include/flutter/encodable_value.h"
#include "include/flutter/standard_codec_serializer.h"
#include "include/flutter/standard_message_codec.h"
#include "include/flutter/standard_method_codec.h"

namespace flutter {
namespace {

// ---- UTF-8, as the UI's decoder checks it ----

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence at text[start], or 0 with *ill_formed set to the
// length of the maximal ill-formed subpart there (at least 1). Rejects overlong forms,
// surrogates and code points beyond U+10FFFF.
size_t Utf8SequenceLength(const std::string& text, size_t start, size_t* ill_formed) {
  // Plain char may be signed, and then bytes from 0x80 up would be negative and pass the ASCII
  // test below.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(start);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char second_low = 0x80, second_high = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII. Continuation
  // bytes (80 to BF) and leads from F5 up match no branch either and count as one bad byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Three-byte forms of code points below U+0800 are overlong, so E0 needs A0 or more next. ED
    // followed by A0 or more would encode a surrogate: ED A0 80 is U+D800.
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 followed by less than 90 would be an overlong form of a code point below U+10000. F4
    // followed by 90 or more would pass the upper limit: F4 90 80 80 is U+110000.
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    *ill_formed = 1;
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    size_t at = start + i;
    unsigned char low = i == 1 ? second_low : 0x80;
    unsigned char high = i == 1 ? second_high : 0xBF;
    // The bounds test comes first so that text cut off in mid-sequence is not read past its end.
    // For E2 82 41 the check fails at i = 2, so E2 82 counts as one bad subpart and 41 is looked
    // at again as a lead byte.
    if (at >= text.size() || byte(at) < low || byte(at) > high) {
      *ill_formed = i;
      return 0;
    }
  }
  return length;
}

// Stops at the first bad sequence. Empty text is well-formed, as the loop never runs.
bool IsWellFormedUtf8(const std::string& text) {
  size_t ill_formed = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = Utf8SequenceLength(text, i, &ill_formed);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// |text| with each maximal ill-formed subpart replaced by U+FFFD.
std::string RepairUtf8(const std::string& text) {
  std::string repaired;
  // Only a first guess: each replacement takes three bytes, so text with bad bytes can outgrow it.
  repaired.reserve(text.size());
  size_t ill_formed = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = Utf8SequenceLength(text, i, &ill_formed);
    if (length == 0) {
      repaired += kReplacementCharacter;
      // Skips just the bad subpart, so good text after it survives: 61 FF 62 becomes "a", the
      // replacement character and "b", five bytes in all.
      i += ill_formed;
    } else {
      repaired.append(text, i, length);
      i += length;
    }
  }
  return repaired;
}

// ---- EncodableValue's order ----

template <typename Number>
bool NumberLess(Number lhs, Number rhs) {
  // NaN sorts after every number and is equivalent to itself. With the plain operator, NaN would
  // be equivalent to every number, which breaks the strict weak order that a map needs for its
  // keys.
  if (std::isnan(lhs)) return false;
  if (std::isnan(rhs)) return true;
  return lhs < rhs;
}

// Compares element by element with NumberLess, so NaN in a list is ordered too. A list that is a
// prefix of another comes first: {1} is less than {1, NaN}.
template <typename Number>
bool NumberListLess(const std::vector<Number>& lhs, const std::vector<Number>& rhs) {
  return std::lexicographical_compare(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(), NumberLess<Number>);
}

// Compares entries in the maps' own key order, first by key and then by value. For {1: "a"} and
// {1: "b"} neither key is less, so the values decide. Only operator< is used, which keeps NaN
// handling the same at every level.
bool MapLess(const EncodableMap& lhs, const EncodableMap& rhs) {
  return std::lexicographical_compare(
      lhs.begin(), lhs.end(), rhs.begin(), rhs.end(),
      [](const EncodableMap::value_type& a, const EncodableMap::value_type& b) {
        if (a.first < b.first) return true;
        if (b.first < a.first) return false;
        return a.second < b.second;
      });
}

// ---- The wire format ----

enum class EncodedType : uint8_t {
  // The numbers are the tag bytes on the wire. WriteValue and ReadValueOfType must agree on them
  // and on the payload that follows each.
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  // Integers beyond 64 bits, sent by old UIs as their hexadecimal text.
  kLargeInt = 5,
  kFloat64 = 6,
  kString = 7,
  kUInt8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

// Sizes up to 253 stand for themselves in one byte; these two first bytes announce a longer size
// instead.
constexpr uint8_t kSize16Escape = 254;
constexpr uint8_t kSize32Escape = 255;

// Far deeper than any UI data; bounds the decoder's recursion on hostile input.
constexpr int kMaxNestingDepth = 512;

// First byte of an encoded method reply; it tells the decoder whether one result value or the
// error fields follow.
constexpr uint8_t kSuccessEnvelope = 0;
constexpr uint8_t kErrorEnvelope = 1;

constexpr char kUnknownCustomType[] =
    "StandardCodecSerializer: a custom value needs a serializer that knows its type; it was written as null.";

// The codecs' own reader knows what is left of the message and can fail; a stream of
// another kind is read as it comes.
ByteBufferStreamReader* BoundedReader(ByteStreamReader* stream) {
  // Returns null for a stream of another kind. The helpers below take null to mean that no failure
  // state or remaining length is known.
  return dynamic_cast<ByteBufferStreamReader*>(stream);
}

bool HasFailed(ByteStreamReader* stream) {
  ByteBufferStreamReader* reader = BoundedReader(stream);
  return reader != nullptr && reader->failed();
}

void FailStream(ByteStreamReader* stream) {
  if (ByteBufferStreamReader* reader = BoundedReader(stream)) reader->Fail();
}

// Whether |count| items of at least |item_size| bytes each still fit in the message;
// a size beyond it is a lie, and nothing is allocated for it.
bool Fits(ByteStreamReader* stream, size_t count, size_t item_size) {
  ByteBufferStreamReader* reader = BoundedReader(stream);
  // Without a known end there is nothing to compare with, so the size is accepted as read.
  if (reader == nullptr) return true;
  // Division avoids the overflow that count * item_size could have. With 20 bytes left and 8-byte
  // items, 20 / 8 = 2, so a count of 3 fails. item_size must not be zero.
  if (count > reader->remaining() / item_size) {
    reader->Fail();
    return false;
  }
  return true;
}

// One open list or map on |stream| while it lives; one too many fails the stream.
class OpenContainer {
 public:
  explicit OpenContainer(ByteStreamReader* stream) : reader_(BoundedReader(stream)) {
    // The depth is kept in the reader because ReadValue has no depth parameter to pass it along.
    // It is raised even when the limit is passed, so the destructor's decrement always matches;
    // the 513th open container is the first to fail.
    if (reader_ != nullptr && ++reader_->nesting_depth > kMaxNestingDepth) reader_->Fail();
  }
  ~OpenContainer() {
    if (reader_ != nullptr) --reader_->nesting_depth;
  }
  // A copy would lower the depth a second time when destroyed.
  OpenContainer(const OpenContainer&) = delete;
  OpenContainer& operator=(const OpenContainer&) = delete;

 private:
  ByteBufferStreamReader* reader_;
};

void WriteType(EncodedType type, ByteStreamWriter* stream) { stream->WriteByte(static_cast<uint8_t>(type)); }

// Reads one whole message of exactly one value; false if anything is malformed or left.
bool ReadWholeValue(const StandardCodecSerializer& serializer, ByteBufferStreamReader& reader,
                    EncodableValue* value) {
  *value = serializer.ReadValue(&reader);
  // Bytes left after the value make the message malformed, even if the value itself was read well.
  return !reader.failed() && reader.remaining() == 0;
}

bool IsStringOrNull(const EncodableValue& value) {
  return value.IsNull() || std::holds_alternative<std::string>(value);
}

// Anything but a string gives the static empty string, which outlives the call. Otherwise the
// reference points into value and must not be kept longer than it.
const std::string& StringOrEmpty(const EncodableValue& value) {
  static const std::string empty;
  const auto* text = std::get_if<std::string>(&value);
  return text ? *text : empty;
}

// The shared codec instance of each serializer, made on first use; never destroyed,
// since codecs are used until the process ends.
template <typename Codec>
const Codec& InstanceFor(const StandardCodecSerializer* serializer, Codec* (*make)(const StandardCodecSerializer*)) {
  // Both statics belong to one instantiation of the template, so each codec type has its own lock
  // and its own map.
  static std::mutex lock;
  static auto* instances = new std::map<const StandardCodecSerializer*, std::unique_ptr<Codec>>;
  // Null is replaced before the lookup, so passing null and passing the default serializer give
  // the same codec.
  if (serializer == nullptr) serializer = &StandardCodecSerializer::GetInstance();
  // Held while the instance is looked up and made, so two threads asking at once can't create two.
  // The returned reference outlasts the lock because entries are never removed and the codec lives
  // on the heap behind its pointer.
  std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<Codec>& instance = (*instances)[serializer];
  if (!instance) instance.reset(make(serializer));
  return *instance;
}

}  // namespace

// ---- EncodableValue ----

int64_t EncodableValue::LongValue() const {
  // Widens an int32 or returns an int64 as it is. Any other type gives 0, so callers that must
  // tell that from a real 0 have to check the type first.
  if (const auto* value = std::get_if<int32_t>(this)) return *value;
  if (const auto* value = std::get_if<int64_t>(this)) return *value;
  return 0;
}

bool operator<(const EncodableValue& lhs, const EncodableValue& rhs) {
  // Values of different types are ordered by their place in the variant, never by content. An
  // int32 5 and an int64 5 are therefore two separate map keys.
  if (lhs.index() != rhs.index()) return lhs.index() < rhs.index();
  // Floating-point values and the containers that may hold them are taken out before the variant's
  // own comparison, which would use the plain operator on NaN.
  if (const auto* value = std::get_if<double>(&lhs)) return NumberLess(*value, std::get<double>(rhs));
  if (const auto* value = std::get_if<std::vector<double>>(&lhs)) {
    return NumberListLess(*value, std::get<std::vector<double>>(rhs));
  }
  if (const auto* value = std::get_if<std::vector<float>>(&lhs)) {
    return NumberListLess(*value, std::get<std::vector<float>>(rhs));
  }
  if (const auto* value = std::get_if<EncodableList>(&lhs)) {
    const auto& other = std::get<EncodableList>(rhs);
    // Elements are compared with this same operator, so nested lists and maps recurse through it.
    return std::lexicographical_compare(value->begin(), value->end(), other.begin(), other.end());
  }
  if (const auto* value = std::get_if<EncodableMap>(&lhs)) return MapLess(*value, std::get<EncodableMap>(rhs));
  // The casts select the comparison of the variant base; without them this operator would call
  // itself forever.
  return static_cast<const EncodableValue::super&>(lhs) < static_cast<const EncodableValue::super&>(rhs);
}

// ---- StandardCodecSerializer ----

StandardCodecSerializer::StandardCodecSerializer() = default;

StandardCodecSerializer::~StandardCodecSerializer() = default;

// Serves as the fallback when a codec is requested with a null serializer. It is created on first
// use, which C++ makes thread-safe for a local static.
const StandardCodecSerializer& StandardCodecSerializer::GetInstance() {
  static const StandardCodecSerializer instance;
  return instance;
}

EncodableValue StandardCodecSerializer::ReadValue(ByteStreamReader* stream) const {
  uint8_t type = stream->ReadByte();
  // A failed read leaves no meaningful tag, so it must not be dispatched: the byte returned could
  // match a real type.
  if (HasFailed(stream)) return EncodableValue();
  return ReadValueOfType(type, stream);
}

// Expects the tag to be consumed already and the stream to stand right behind it. On failure it
// returns null, so only the stream's state tells a failure from a null that was sent.
EncodableValue StandardCodecSerializer::ReadValueOfType(uint8_t type, ByteStreamReader* stream) const {
  switch (static_cast<EncodedType>(type)) {
    case EncodedType::kNull:
      return EncodableValue();
    case EncodedType::kTrue:
      return EncodableValue(true);
    case EncodedType::kFalse:
      return EncodableValue(false);
    case EncodedType::kInt32:
      return EncodableValue(stream->ReadInt32());
    case EncodedType::kInt64:
      return EncodableValue(stream->ReadInt64());
    case EncodedType::kFloat64:
      // The writer pads between the tag and the double, so the padding has to be skipped before
      // the eight bytes are read.
      stream->ReadAlignment(8);
      return EncodableValue(stream->ReadDouble());
    // A large integer comes back as a string holding its text. Writing that value again produces
    // an ordinary string tag, not this one.
    case EncodedType::kLargeInt:
    case EncodedType::kString: {
      size_t size = ReadSize(stream);
      // Checked before the string is allocated, so a short message claiming a size of 4 GB costs
      // no memory.
      if (!Fits(stream, size, 1)) return EncodableValue();
      std::string text(size, '\0');
      stream->ReadBytes(reinterpret_cast<uint8_t*>(text.data()), size);
      return EncodableValue(std::move(text));
    }
    case EncodedType::kUInt8List:
      return ReadVector<uint8_t>(stream);
    case EncodedType::kInt32List:
      return ReadVector<int32_t>(stream);
    case EncodedType::kInt64List:
      return ReadVector<int64_t>(stream);
    case EncodedType::kFloat64List:
      return ReadVector<double>(stream);
    case EncodedType::kFloat32List:
      return ReadVector<float>(stream);
    case EncodedType::kList: {
      size_t size = ReadSize(stream);
      // Lives until this case returns, so lists and maps read inside the loop count as nested in
      // this one. The check that follows catches both a failed size and a depth over the limit.
      OpenContainer open(stream);
      // Every element takes at least one byte.
      if (HasFailed(stream) || !Fits(stream, size, 1)) return EncodableValue();
      // No reserve: nested lists could each claim the rest of the message, and memory
      // must stay in proportion to what is actually decoded.
      EncodableList list;
      for (size_t i = 0; i < size && !HasFailed(stream); ++i) list.push_back(ReadValue(stream));
      // A list cut short by a failure is dropped, so no partly decoded value reaches the caller.
      return HasFailed(stream) ? EncodableValue() : EncodableValue(std::move(list));
    }
    case EncodedType::kMap: {
      size_t size = ReadSize(stream);
      OpenContainer open(stream);
      // Each entry needs at least one byte for its key and one for its value: with 7 bytes left, 3
      // entries fit and 4 fail.
      if (HasFailed(stream) || !Fits(stream, size, 2)) return EncodableValue();
      EncodableMap map;
      for (size_t i = 0; i < size && !HasFailed(stream); ++i) {
        // Two statements fix the order, key first as on the wire; as arguments of one call the two
        // reads could run in either order.
        EncodableValue key = ReadValue(stream);
        EncodableValue value = ReadValue(stream);
        // A repeated key keeps its last value, as the UI's decoder does.
        map.insert_or_assign(std::move(key), std::move(value));
      }
      return HasFailed(stream) ? EncodableValue() : EncodableValue(std::move(map));
    }
  }
  // Reached for a tag without a case, such as 15. Since the length of its payload is unknown, the
  // rest of the message can't be read.
  FailStream(stream);
  return EncodableValue();
}

// Reverses WriteSize: a first byte below 254 is the size itself, 254 is followed by two bytes and
// 255 by four. The bytes 254, 0x2C, 0x01 give 0x012C, which is 300.
size_t StandardCodecSerializer::ReadSize(ByteStreamReader* stream) const {
  uint8_t first = stream->ReadByte();
  if (first < kSize16Escape) return first;
  if (first == kSize16Escape) {
    uint8_t bytes[2];
    stream->ReadBytes(bytes, sizeof(bytes));
    return static_cast<size_t>(bytes[0] | (bytes[1] << 8));
  }
  // Going through uint32_t keeps a size of 0x80000000 or more from turning negative and being
  // sign-extended where size_t has 64 bits.
  return static_cast<uint32_t>(stream->ReadInt32());
}

// Picks the shortest form that holds the size. 253 is written as one byte; 254 would be mistaken
// for the escape, so it becomes 254, 254, 0.
void StandardCodecSerializer::WriteSize(size_t size, ByteStreamWriter* stream) const {
  if (size < kSize16Escape) {
    stream->WriteByte(static_cast<uint8_t>(size));
  } else if (size <= 0xFFFF) {
    stream->WriteByte(kSize16Escape);
    // The low byte goes first, as ReadSize expects.
    uint8_t bytes[2] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)};
    stream->WriteBytes(bytes, sizeof(bytes));
  } else {
    stream->WriteByte(kSize32Escape);
    stream->WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(size)));
  }
}

// Windows runs little-endian only, so typed lists go to and from the wire by copy.
template <typename T>
EncodableValue StandardCodecSerializer::ReadVector(ByteStreamReader* stream) const {
  // The order is fixed by the wire: size, padding, elements. Skipping the padding before reading
  // the size would misplace both.
  size_t size = ReadSize(stream);
  // The UI pads to the element width even before an empty list.
  stream->ReadAlignment(sizeof(T));
  // Both tests come before the vector is allocated, and Fits counts only the bytes left after the
  // padding.
  if (HasFailed(stream) || !Fits(stream, size, sizeof(T))) return EncodableValue();
  std::vector<T> vector(size);
  // An empty vector may have a null data pointer, so nothing is read into it.
  if (size > 0) stream->ReadBytes(reinterpret_cast<uint8_t*>(vector.data()), size * sizeof(T));
  return EncodableValue(std::move(vector));
}

// Writes everything but the tag, which the caller must have written just before. The padding
// depends on the element width: one-byte elements need none, while doubles are aligned to 8.
template <typename T>
void StandardCodecSerializer::WriteVector(const std::vector<T>& vector, ByteStreamWriter* stream) const {
  WriteSize(vector.size(), stream);
  stream->WriteAlignment(sizeof(T));
  if (!vector.empty()) stream->WriteBytes(reinterpret_cast<const uint8_t*>(vector.data()), vector.size() * sizeof(T));
}

// Tries the alternatives one after another and writes the tag, then the payload that
// ReadValueOfType expects for it. Lists and maps call it again for their contents, so nested
// values follow directly without any end mark; the size alone tells the reader where a container
// stops.
void StandardCodecSerializer::WriteValue(const EncodableValue& value, ByteStreamWriter* stream) const {
  // The condition tests the pointer, not the flag, so a held false also enters this branch and is
  // written as kFalse.
  if (const auto* flag = std::get_if<bool>(&value)) {
    WriteType(*flag ? EncodedType::kTrue : EncodedType::kFalse, stream);
  } else if (const auto* number = std::get_if<int32_t>(&value)) {
    WriteType(EncodedType::kInt32, stream);
    stream->WriteInt32(*number);
  } else if (const auto* number = std::get_if<int64_t>(&value)) {
    WriteType(EncodedType::kInt64, stream);
    stream->WriteInt64(*number);
  } else if (const auto* number = std::get_if<double>(&value)) {
    WriteType(EncodedType::kFloat64, stream);
    stream->WriteAlignment(8);
    stream->WriteDouble(*number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    WriteType(EncodedType::kString, stream);
    // The reference keeps the temporary string from the conditional alive to the end of this
    // block. Size and bytes must both come from it, because a repair can change the length.
    const std::string& sent = IsWellFormedUtf8(*text) ? *text : RepairUtf8(*text);
    WriteSize(sent.size(), stream);
    stream->WriteBytes(reinterpret_cast<const uint8_t*>(sent.data()), sent.size());
  } else if (const auto* list = std::get_if<std::vector<uint8_t>>(&value)) {
    WriteType(EncodedType::kUInt8List, stream);
    WriteVector(*list, stream);
  } else if (const auto* list = std::get_if<std::vector<int32_t>>(&value)) {
    WriteType(EncodedType::kInt32List, stream);
    WriteVector(*list, stream);
  } else if (const auto* list = std::get_if<std::vector<int64_t>>(&value)) {
    WriteType(EncodedType::kInt64List, stream);
    WriteVector(*list, stream);
  } else if (const auto* list = std::get_if<std::vector<double>>(&value)) {
    WriteType(EncodedType::kFloat64List, stream);
    WriteVector(*list, stream);
  } else if (const auto* list = std::get_if<std::vector<float>>(&value)) {
    WriteType(EncodedType::kFloat32List, stream);
    WriteVector(*list, stream);
  } else if (const auto* list = std::get_if<EncodableList>(&value)) {
    WriteType(EncodedType::kList, stream);
    WriteSize(list->size(), stream);
    for (const EncodableValue& element : *list) WriteValue(element, stream);
  } else if (const auto* map = std::get_if<EncodableMap>(&value)) {
    WriteType(EncodedType::kMap, stream);
    WriteSize(map->size(), stream);
    // Entries go out in the map's own order, so equal maps give the same bytes whatever order they
    // were filled in.
    for (const auto& [key, element] : *map) {
      WriteValue(key, stream);
      WriteValue(element, stream);
    }
  } else {
    // A null is written even for a custom value, so the place it takes in a list or map is still
    // filled and the sizes already written stay true.
    if (std::holds_alternative<CustomEncodableValue>(value)) std::cerr << kUnknownCustomType << std::endl;
    WriteType(EncodedType::kNull, stream);
  }
}

// ---- StandardMessageCodec ----

const StandardMessageCodec& StandardMessageCodec::GetInstance(const StandardCodecSerializer* serializer) {
  // The lambda captures nothing, which lets it convert to the plain function pointer that
  // InstanceFor takes. It runs only when this serializer has no message codec yet.
  return InstanceFor<StandardMessageCodec>(
      serializer, [](const StandardCodecSerializer* s) { return new StandardMessageCodec(s); });
}

// Keeps just the pointer, so the serializer must outlive the codec; one obtained through
// GetInstance lasts until the process ends.
StandardMessageCodec::StandardMessageCodec(const StandardCodecSerializer* serializer) : serializer_(serializer) {}

StandardMessageCodec::~StandardMessageCodec() = default;

std::unique_ptr<EncodableValue> StandardMessageCodec::DecodeMessageInternal(const uint8_t* binary_message,
                                                                            size_t message_size) const {
  // The UI sends a null message as no bytes at all.
  if (message_size == 0) return std::make_unique<EncodableValue>();
  ByteBufferStreamReader reader(binary_message, message_size);
  auto value = std::make_unique<EncodableValue>();
  // A null pointer reports a malformed message. A null that was really sent gives a pointer to a
  // null value, so the two stay distinct.
  if (!ReadWholeValue(*serializer_, reader, value.get())) return nullptr;
  return value;
}

// A null message becomes a single kNull byte here, not an empty buffer; the decoder accepts both
// forms.
std::unique_ptr<std::vector<uint8_t>> StandardMessageCodec::EncodeMessageInternal(
    const EncodableValue& message) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteBufferStreamWriter writer(encoded.get());
  serializer_->WriteValue(message, &writer);
  return encoded;
}

// ---- StandardMethodCodec ----

const StandardMethodCodec& StandardMethodCodec::GetInstance(const StandardCodecSerializer* serializer) {
  // Method codecs live in their own map, apart from the message codecs, even for the same
  // serializer.
  return InstanceFor<StandardMethodCodec>(
      serializer, [](const StandardCodecSerializer* s) { return new StandardMethodCodec(s); });
}

StandardMethodCodec::StandardMethodCodec(const StandardCodecSerializer* serializer) : serializer_(serializer) {}

StandardMethodCodec::~StandardMethodCodec() = default;

std::unique_ptr<MethodCall<EncodableValue>> StandardMethodCodec::DecodeMethodCallInternal(
    const uint8_t* message,
    size_t message_size) const {
  ByteBufferStreamReader reader(message, message_size);
  // Reading the name leaves the reader at the arguments, which the whole-value read below takes up
  // from there. A name that is not a string rejects the call before the arguments are read.
  EncodableValue name = serializer_->ReadValue(&reader);
  auto arguments = std::make_unique<EncodableValue>();
  // The UI always writes the arguments, null included, and nothing after them.
  if (reader.failed() || !std::holds_alternative<std::string>(name) ||
      !ReadWholeValue(*serializer_, reader, arguments.get())) {
    return nullptr;
  }
  return std::make_unique<MethodCall<EncodableValue>>(std::get<std::string>(name), std::move(arguments));
}

std::unique_ptr<std::vector<uint8_t>> StandardMethodCodec::EncodeMethodCallInternal(
    const MethodCall<EncodableValue>& method_call) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteBufferStreamWriter writer(encoded.get());
  serializer_->WriteValue(EncodableValue(method_call.method_name()), &writer);
  // A call without arguments still writes a null, as the decoder requires a value after the name.
  serializer_->WriteValue(method_call.arguments() ? *method_call.arguments() : EncodableValue(), &writer);
  return encoded;
}

// The envelope byte is followed by exactly one value. A missing result is written as null, which
// makes the whole reply two zero bytes.
std::unique_ptr<std::vector<uint8_t>> StandardMethodCodec::EncodeSuccessEnvelopeInternal(
    const EncodableValue* result) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteBufferStreamWriter writer(encoded.get());
  writer.WriteByte(kSuccessEnvelope);
  serializer_->WriteValue(result ? *result : EncodableValue(), &writer);
  return encoded;
}

std::unique_ptr<std::vector<uint8_t>> StandardMethodCodec::EncodeErrorEnvelopeInternal(
    const std::string& error_code,
    const std::string& error_message,
    const EncodableValue* error_details) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteBufferStreamWriter writer(encoded.get());
  // Code, message and details follow in this order and are all written, with null for an absent
  // one, because the decoder tells them apart by position alone.
  writer.WriteByte(kErrorEnvelope);
  serializer_->WriteValue(EncodableValue(error_code), &writer);
  // An empty message is sent as null; on the way back StringOrEmpty makes it an empty string
  // again.
  serializer_->WriteValue(error_message.empty() ? EncodableValue() : EncodableValue(error_message), &writer);
  serializer_->WriteValue(error_details ? *error_details : EncodableValue(), &writer);
  return encoded;
}

// Returns false for a malformed reply without having called result, so the caller still has to
// settle it. On true, exactly one of Success and Error has been called.
bool StandardMethodCodec::DecodeAndProcessResponseEnvelopeInternal(const uint8_t* response,
                                                                   size_t response_size,
                                                                   MethodResult<EncodableValue>* result) const {
  ByteBufferStreamReader reader(response, response_size);
  uint8_t envelope = reader.ReadByte();
  if (reader.failed()) return false;
  if (envelope == kSuccessEnvelope) {
    EncodableValue value;
    // Success is reported only once the value is complete and nothing follows it.
    if (!ReadWholeValue(*serializer_, reader, &value)) return false;
    result->Success(value);
    return true;
  }
  if (envelope != kErrorEnvelope) return false;
  // No check is needed between these reads: after a failure each further ReadValue returns null,
  // and failed() is tested below before the values are used.
  EncodableValue code = serializer_->ReadValue(&reader);
  EncodableValue message = serializer_->ReadValue(&reader);
  EncodableValue details = serializer_->ReadValue(&reader);
  // The UI may add a stack trace; MethodResult has no place for it.
  if (reader.remaining() > 0) {
    EncodableValue stack_trace = serializer_->ReadValue(&reader);
    // A stack trace that could not be read is null and gets through here; the failed() test below
    // rejects it.
    if (!IsStringOrNull(stack_trace)) return false;
  }
  // The code must be a string, while the message may be null. These checks also make the later
  // std::get on the code certain not to throw.
  if (reader.failed() || reader.remaining() > 0 || !std::holds_alternative<std::string>(code) ||
      !IsStringOrNull(message)) {
    return false;
  }
  // Null details go to the overload without details, so details sent as null and details left out
  // look the same to the receiver.
  if (details.IsNull()) {
    result->Error(std::get<std::string>(code), StringOrEmpty(message));
  } else {
    result->Error(std::get<std::string>(code), StringOrEmpty(message), details);
  }
  return true;
}

}  // namespace flutter
