// Little-endian byte streams over one whole message, as the standard codecs read and
// write it. Alignment is counted from the first byte of the message, as the UI's codec
// counts it.
#ifndef FLUTTER_BYTE_STREAMS_H_
#define FLUTTER_BYTE_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flutter {

// Reads a borrowed buffer. A read past the end does not touch memory: it marks the
// stream failed, yields zeros, and every later read fails too, so a decoder can read
// a whole value and check failed() once.
class ByteStreamReader {
 public:
  // The buffer must outlive the reader; null is allowed when size is 0.
  ByteStreamReader(const uint8_t* bytes, size_t size);

  // One byte, or 0 once the stream has failed.
  uint8_t ReadByte();

  // Copies length bytes into buffer; on failure fills buffer with zeros.
  void ReadBytes(uint8_t* buffer, size_t length);

  // Skips to the next multiple of alignment from the start of the message.
  void ReadAlignment(uint8_t alignment);

  int32_t ReadInt32();
  int64_t ReadInt64();
  double ReadDouble();

  // Bytes left to read; 0 once failed.
  size_t remaining() const { return failed_ ? 0 : size_ - position_; }

  // Where the next read starts, from the start of the message.
  size_t position() const { return position_; }

  // The next length bytes, consumed without copying; null (and failed) if fewer remain.
  const uint8_t* Consume(size_t length);

  // Marks the stream failed; for decoders that find a value malformed.
  void Fail() { failed_ = true; }

  bool failed() const { return failed_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t position_ = 0;
  bool failed_ = false;
};

// Appends to a borrowed vector, which is the whole message being written.
class ByteStreamWriter {
 public:
  // The vector must outlive the writer; bytes already in it count for alignment.
  explicit ByteStreamWriter(std::vector<uint8_t>* buffer);

  void WriteByte(uint8_t byte);
  void WriteBytes(const uint8_t* bytes, size_t length);

  // Pads with zeros to the next multiple of alignment from the start of the message.
  void WriteAlignment(uint8_t alignment);

  void WriteInt32(int32_t value);
  void WriteInt64(int64_t value);
  void WriteDouble(double value);

 private:
  std::vector<uint8_t>* buffer_;
};

}  // namespace flutter

#endif  // FLUTTER_BYTE_STREAMS_H_
