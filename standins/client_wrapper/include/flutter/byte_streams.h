// The byte streams that a codec serializer reads from and writes to: the little-endian
// building blocks of the standard codecs, over whatever holds the bytes.
#ifndef FLUTTER_CLIENT_WRAPPER_BYTE_STREAMS_H_
#define FLUTTER_CLIENT_WRAPPER_BYTE_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace flutter {

class ByteStreamReader {
 public:
  ByteStreamReader() = default;
  virtual ~ByteStreamReader() = default;

  // One byte; what a read past the end yields is up to the stream.
  virtual uint8_t ReadByte() = 0;

  // Copies |length| bytes into |buffer|.
  virtual void ReadBytes(uint8_t* buffer, size_t length) = 0;

  // Skips to the next multiple of |alignment| from the start of the message.
  virtual void ReadAlignment(uint8_t alignment) = 0;

  int32_t ReadInt32() {
    uint8_t bytes[4];
    ReadBytes(bytes, sizeof(bytes));
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(bytes, sizeof(bytes))));
  }

  int64_t ReadInt64() {
    uint8_t bytes[8];
    ReadBytes(bytes, sizeof(bytes));
    return static_cast<int64_t>(LittleEndian(bytes, sizeof(bytes)));
  }

  double ReadDouble() {
    int64_t bits = ReadInt64();
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }

 private:
  static uint64_t LittleEndian(const uint8_t* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = count; i > 0; --i) value = (value << 8) | bytes[i - 1];
    return value;
  }
};

class ByteStreamWriter {
 public:
  ByteStreamWriter() = default;
  virtual ~ByteStreamWriter() = default;

  virtual void WriteByte(uint8_t byte) = 0;

  virtual void WriteBytes(const uint8_t* bytes, size_t length) = 0;

  // Pads with zeros to the next multiple of |alignment| from the start of the message.
  virtual void WriteAlignment(uint8_t alignment) = 0;

  void WriteInt32(int32_t value) { WriteLittleEndian(static_cast<uint32_t>(value), 4); }

  void WriteInt64(int64_t value) { WriteLittleEndian(static_cast<uint64_t>(value), 8); }

  void WriteDouble(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteInt64(bits);
  }

 private:
  void WriteLittleEndian(uint64_t value, size_t count) {
    uint8_t bytes[8];
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    WriteBytes(bytes, count);
  }
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_BYTE_STREAMS_H_
