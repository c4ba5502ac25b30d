/*
 * Turns an EncodableValue into tagged bytes and back. Writing visits the variant with ValueWriter,
 * which puts down a type byte, then a size or padding where the type has one, then the payload,
 * and calls WriteStandardValue again for nested values. Reading reverses this: ReadValue takes the
 * tag and passes lists and maps to ReadList and ReadMap, which call it back one level deeper.
 * Errors are recorded in the reader, not thrown, so callers must test its failed state: a null
 * result can also be a genuine null.
 */
#include "standard_codec_serializer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "utf8.h"

namespace flutter {
namespace internal {
namespace {

// These numbers are the tag bytes on the wire, so they must not be renumbered. Tag 5 has no entry
// and fails the reader like any other unknown tag.
enum class EncodedType : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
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

constexpr uint8_t kSize16Escape = 254;
constexpr uint8_t kSize32Escape = 255;

// Far deeper than any UI data; bounds the decoder's recursion on hostile input.
constexpr int kMaxNestingDepth = 512;

void WriteType(EncodedType type, ByteStreamWriter& writer) { writer.WriteByte(static_cast<uint8_t>(type)); }

// Uses the shortest of three forms: sizes up to 253 take one byte, sizes up to 65535 an escape and
// two bytes, larger ones an escape and four. A size of 300 (0x012C) becomes 254, 0x2C, 0x01.
void WriteSize(size_t size, ByteStreamWriter& writer) {
  if (size < kSize16Escape) {
    writer.WriteByte(static_cast<uint8_t>(size));
  } else if (size <= 0xFFFF) {
    writer.WriteByte(kSize16Escape);
    uint16_t value = static_cast<uint16_t>(size);
    uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    writer.WriteBytes(bytes, sizeof(bytes));
  } else {
    writer.WriteByte(kSize32Escape);
    writer.WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(size)));
  }
}

size_t ReadSize(ByteStreamReader& reader) {
  uint8_t first = reader.ReadByte();
  if (first < kSize16Escape) return first;
  if (first == kSize16Escape) {
    uint8_t bytes[2];
    reader.ReadBytes(bytes, sizeof(bytes));
    return static_cast<size_t>(bytes[0] | (bytes[1] << 8));
  }
  // The cast to unsigned keeps a size with its top bit set from being sign-extended into a far
  // larger size_t.
  return static_cast<uint32_t>(reader.ReadInt32());
}

// Windows runs little-endian only, so typed lists go to and from the wire by copy.
template <typename Element>
void WriteTypedList(EncodedType type, const std::vector<Element>& list, ByteStreamWriter& writer) {
  WriteType(type, writer);
  WriteSize(list.size(), writer);
  // Padding comes after the size and before the elements; ReadTypedList must skip it at the same
  // point.
  writer.WriteAlignment(sizeof(Element));
  writer.WriteBytes(reinterpret_cast<const uint8_t*>(list.data()), list.size() * sizeof(Element));
}

template <typename Element>
EncodableValue ReadTypedList(ByteStreamReader& reader) {
  size_t size = ReadSize(reader);
  // The UI pads to the element width even before an empty list.
  reader.ReadAlignment(sizeof(Element));
  // Dividing what is left avoids the overflow that size * sizeof(Element) could have. With 20
  // bytes left and 8-byte elements, 2 fit and a size of 3 fails before anything is allocated.
  if (size > reader.remaining() / sizeof(Element)) {
    reader.Fail();
    return EncodableValue();
  }
  const uint8_t* bytes = reader.Consume(size * sizeof(Element));
  std::vector<Element> list(size);
  // Copying, rather than casting the pointer, asks no alignment of the message buffer. An empty
  // list skips memcpy, whose pointers must not be null even for zero bytes.
  if (size > 0) std::memcpy(list.data(), bytes, size * sizeof(Element));
  return EncodableValue(std::move(list));
}

void WriteString(const std::string& text, ByteStreamWriter& writer) {
  WriteType(EncodedType::kString, writer);
  if (IsWellFormedUtf8(text)) {
    WriteSize(text.size(), writer);
    writer.WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return;
  }
  std::string repaired = RepairUtf8(text);
  // The size must be that of the repaired text, since a replacement takes three bytes: a lone 0xFF
  // grows from one byte to three.
  WriteSize(repaired.size(), writer);
  writer.WriteBytes(reinterpret_cast<const uint8_t*>(repaired.data()), repaired.size());
}

// Visitor with one overload per alternative, so the variant's held type picks the tag. The payload
// each overload writes must match what ReadValue reads for that tag.
struct ValueWriter {
  ByteStreamWriter& writer;

  void operator()(std::monostate) const { WriteType(EncodedType::kNull, writer); }
  void operator()(bool value) const { WriteType(value ? EncodedType::kTrue : EncodedType::kFalse, writer); }
  void operator()(int32_t value) const {
    WriteType(EncodedType::kInt32, writer);
    writer.WriteInt32(value);
  }
  void operator()(int64_t value) const {
    WriteType(EncodedType::kInt64, writer);
    writer.WriteInt64(value);
  }
  void operator()(double value) const {
    WriteType(EncodedType::kFloat64, writer);
    writer.WriteAlignment(8);
    writer.WriteDouble(value);
  }
  void operator()(const std::string& value) const { WriteString(value, writer); }
  void operator()(const std::vector<uint8_t>& value) const { WriteTypedList(EncodedType::kUInt8List, value, writer); }
  void operator()(const std::vector<int32_t>& value) const { WriteTypedList(EncodedType::kInt32List, value, writer); }
  void operator()(const std::vector<int64_t>& value) const { WriteTypedList(EncodedType::kInt64List, value, writer); }
  void operator()(const std::vector<double>& value) const { WriteTypedList(EncodedType::kFloat64List, value, writer); }
  void operator()(const std::vector<float>& value) const { WriteTypedList(EncodedType::kFloat32List, value, writer); }
  void operator()(const EncodableList& value) const {
    WriteType(EncodedType::kList, writer);
    WriteSize(value.size(), writer);
    for (const EncodableValue& element : value) WriteStandardValue(element, writer);
  }
  void operator()(const EncodableMap& value) const {
    WriteType(EncodedType::kMap, writer);
    WriteSize(value.size(), writer);
    for (const auto& [key, element] : value) {
      WriteStandardValue(key, writer);
      WriteStandardValue(element, writer);
    }
  }
};

EncodableValue ReadValue(ByteStreamReader& reader, int depth);

EncodableValue ReadList(ByteStreamReader& reader, int depth) {
  size_t size = ReadSize(reader);
  // Every element takes at least one byte, so a larger count is a lie.
  if (depth >= kMaxNestingDepth || size > reader.remaining()) {
    reader.Fail();
    return EncodableValue();
  }
  // No reserve: nested lists could each claim the rest of the message, and memory must
  // stay in proportion to what is actually decoded.
  EncodableList list;
  for (size_t i = 0; i < size && !reader.failed(); ++i) list.push_back(ReadValue(reader, depth + 1));
  return reader.failed() ? EncodableValue() : EncodableValue(std::move(list));
}

EncodableValue ReadMap(ByteStreamReader& reader, int depth) {
  size_t size = ReadSize(reader);
  // A key and a value take at least one byte each, so 5 bytes left allow at most 2 entries.
  if (depth >= kMaxNestingDepth || size > reader.remaining() / 2) {
    reader.Fail();
    return EncodableValue();
  }
  EncodableMap map;
  for (size_t i = 0; i < size && !reader.failed(); ++i) {
    // Key and value are read in separate statements because the order of evaluating function
    // arguments is not fixed, while the wire has the key first.
    EncodableValue key = ReadValue(reader, depth + 1);
    EncodableValue value = ReadValue(reader, depth + 1);
    // A repeated key keeps its last value, as the UI's decoder does.
    map.insert_or_assign(std::move(key), std::move(value));
  }
  return reader.failed() ? EncodableValue() : EncodableValue(std::move(map));
}

EncodableValue ReadValue(ByteStreamReader& reader, int depth) {
  uint8_t tag = reader.ReadByte();
  if (reader.failed()) return EncodableValue();
  switch (static_cast<EncodedType>(tag)) {
    case EncodedType::kNull:
      return EncodableValue();
    case EncodedType::kTrue:
      return EncodableValue(true);
    case EncodedType::kFalse:
      return EncodableValue(false);
    case EncodedType::kInt32:
      return EncodableValue(reader.ReadInt32());
    case EncodedType::kInt64:
      return EncodableValue(reader.ReadInt64());
    case EncodedType::kFloat64:
      reader.ReadAlignment(8);
      return EncodableValue(reader.ReadDouble());
    case EncodedType::kString: {
      size_t size = ReadSize(reader);
      const uint8_t* bytes = reader.Consume(size);
      if (!bytes) return EncodableValue();
      return EncodableValue(std::string(reinterpret_cast<const char*>(bytes), size));
    }
    case EncodedType::kUInt8List:
      return ReadTypedList<uint8_t>(reader);
    case EncodedType::kInt32List:
      return ReadTypedList<int32_t>(reader);
    case EncodedType::kInt64List:
      return ReadTypedList<int64_t>(reader);
    case EncodedType::kFloat64List:
      return ReadTypedList<double>(reader);
    case EncodedType::kFloat32List:
      return ReadTypedList<float>(reader);
    case EncodedType::kList:
      return ReadList(reader, depth);
    case EncodedType::kMap:
      return ReadMap(reader, depth);
  }
  // Only a tag without a case gets here, for example 5 or 15. Its length is unknown, so nothing
  // after it could be read either.
  reader.Fail();
  return EncodableValue();
}

}  // namespace

void WriteStandardValue(const EncodableValue& value, ByteStreamWriter& writer) {
  std::visit(ValueWriter{writer}, static_cast<const EncodableValue::super&>(value));
}

// Depth counts the containers already open. The outermost list is read at depth 0, so 512 nested
// levels pass and the next one, at depth 512, fails.
EncodableValue ReadStandardValue(ByteStreamReader& reader) { return ReadValue(reader, 0); }

bool ReadWholeStandardValue(ByteStreamReader& reader, EncodableValue* value) {
  *value = ReadStandardValue(reader);
  return !reader.failed() && reader.remaining() == 0;
}

}  // namespace internal
}  // namespace flutter
