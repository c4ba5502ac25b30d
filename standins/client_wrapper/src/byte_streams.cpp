/*
 * Reads and writes the numbers, bytes and padding of a message, least significant byte first
 * whatever the machine's own order. Reads go through Consume, which checks the bounds; after the
 * first overrun the reader stays failed and numbers read as zero, so a caller may read on without
 * touching memory beyond the message. The writer appends to the caller's buffer, which must
 * outlive it.
 */
#include "flutter/byte_streams.h"

#include <cstring>

namespace flutter {
namespace {

template <typename Unsigned>
Unsigned ReadLittleEndian(ByteStreamReader& reader) {
  uint8_t bytes[sizeof(Unsigned)];
  reader.ReadBytes(bytes, sizeof(bytes));
  Unsigned value = 0;
  // Starts from the last byte, the most significant: 2C 01 00 00 gives 0, 0, 1, then 1 * 256 + 44
  // = 300.
  for (size_t i = sizeof(Unsigned); i > 0; --i) value = static_cast<Unsigned>((value << 8) | bytes[i - 1]);
  return value;
}

template <typename Unsigned>
void WriteLittleEndian(ByteStreamWriter& writer, Unsigned value) {
  uint8_t bytes[sizeof(Unsigned)];
  for (size_t i = 0; i < sizeof(Unsigned); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  writer.WriteBytes(bytes, sizeof(bytes));
}

}  // namespace

ByteStreamReader::ByteStreamReader(const uint8_t* bytes, size_t size)
    : bytes_(bytes), size_(bytes ? size : 0) {}

uint8_t ByteStreamReader::ReadByte() {
  const uint8_t* byte = Consume(1);
  return byte ? *byte : 0;
}

void ByteStreamReader::ReadBytes(uint8_t* buffer, size_t length) {
  const uint8_t* bytes = Consume(length);
  // A reader over null bytes gets null here for length 0 without having failed, so neither branch
  // touches the buffer for a zero length.
  if (bytes) {
    if (length > 0) std::memcpy(buffer, bytes, length);
  } else if (length > 0) {
    std::memset(buffer, 0, length);
  }
}

void ByteStreamReader::ReadAlignment(uint8_t alignment) {
  if (alignment == 0) return;
  // Counted from the start of the stream, not from a memory address: with alignment 8, position 5
  // needs 3 bytes and position 8 needs none.
  size_t padding = (alignment - position_ % alignment) % alignment;
  Consume(padding);
}

int32_t ByteStreamReader::ReadInt32() { return static_cast<int32_t>(ReadLittleEndian<uint32_t>(*this)); }

int64_t ByteStreamReader::ReadInt64() { return static_cast<int64_t>(ReadLittleEndian<uint64_t>(*this)); }

double ByteStreamReader::ReadDouble() {
  uint64_t bits = ReadLittleEndian<uint64_t>(*this);
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

const uint8_t* ByteStreamReader::Consume(size_t length) {
  // position_ never exceeds size_, so the subtraction cannot wrap, whereas position_ + length
  // could for a huge length.
  if (failed_ || length > size_ - position_) {
    failed_ = true;
    return nullptr;
  }
  const uint8_t* start = bytes_ + position_;
  position_ += length;
  return start;
}

ByteStreamWriter::ByteStreamWriter(std::vector<uint8_t>* buffer) : buffer_(buffer) {}

void ByteStreamWriter::WriteByte(uint8_t byte) { buffer_->push_back(byte); }

void ByteStreamWriter::WriteBytes(const uint8_t* bytes, size_t length) {
  if (length > 0) buffer_->insert(buffer_->end(), bytes, bytes + length);
}

void ByteStreamWriter::WriteAlignment(uint8_t alignment) {
  if (alignment == 0) return;
  // Counted from the start of the buffer, so the reader finds the same padding when the message
  // begins at the buffer's first byte.
  size_t padding = (alignment - buffer_->size() % alignment) % alignment;
  buffer_->insert(buffer_->end(), padding, 0);
}

void ByteStreamWriter::WriteInt32(int32_t value) { WriteLittleEndian(*this, static_cast<uint32_t>(value)); }

void ByteStreamWriter::WriteInt64(int64_t value) { WriteLittleEndian(*this, static_cast<uint64_t>(value)); }

void ByteStreamWriter::WriteDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  WriteLittleEndian(*this, bits);
}

}  // namespace flutter
