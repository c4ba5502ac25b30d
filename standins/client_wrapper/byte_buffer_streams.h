// The byte streams of the standard codecs: a reader over one whole message in a borrowed
// buffer and a writer that appends to a vector. Alignment counts from the first byte of
// the message, as the UI's codec counts it.
#ifndef FLUTTER_CLIENT_WRAPPER_BYTE_BUFFER_STREAMS_H_
#define FLUTTER_CLIENT_WRAPPER_BYTE_BUFFER_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "include/flutter/byte_streams.h"

namespace flutter {

// A read past the end does not touch memory: it yields zeros and marks the stream
// failed, and every later read fails too, so a decoder can read a whole value and ask
// failed() once.
class ByteBufferStreamReader : public ByteStreamReader {
 public:
  // The buffer must outlive the reader; null is allowed when |size| is 0.
  ByteBufferStreamReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

  uint8_t ReadByte() override {
    const uint8_t* byte = Consume(1);
    return byte ? *byte : 0;
  }

  void ReadBytes(uint8_t* buffer, size_t length) override {
    if (length == 0) return;
    const uint8_t* bytes = Consume(length);
    if (bytes) {
      std::memcpy(buffer, bytes, length);
    } else {
      std::memset(buffer, 0, length);
    }
  }

  void ReadAlignment(uint8_t alignment) override {
    if (alignment == 0) return;
    Consume((alignment - location_ % alignment) % alignment);
  }

  // Bytes left to read; 0 once failed.
  size_t remaining() const { return failed_ ? 0 : size_ - location_; }

  // Marks the stream failed; for decoders that find a value malformed.
  void Fail() { failed_ = true; }

  bool failed() const { return failed_; }

  // Containers open at this moment; the decoder bounds it against hostile nesting.
  int nesting_depth = 0;

 private:
  const uint8_t* Consume(size_t length) {
    if (failed_ || length > size_ - location_) {
      failed_ = true;
      return nullptr;
    }
    const uint8_t* start = bytes_ + location_;
    location_ += length;
    return start;
  }

  const uint8_t* bytes_;
  size_t size_;
  size_t location_ = 0;
  bool failed_ = false;
};

// Appends to a borrowed vector, which is the whole message being written.
class ByteBufferStreamWriter : public ByteStreamWriter {
 public:
  // The vector must outlive the writer; bytes already in it count for alignment.
  explicit ByteBufferStreamWriter(std::vector<uint8_t>* buffer) : bytes_(buffer) {}

  void WriteByte(uint8_t byte) override { bytes_->push_back(byte); }

  void WriteBytes(const uint8_t* bytes, size_t length) override {
    if (length > 0) bytes_->insert(bytes_->end(), bytes, bytes + length);
  }

  void WriteAlignment(uint8_t alignment) override {
    if (alignment == 0) return;
    bytes_->insert(bytes_->end(), (alignment - bytes_->size() % alignment) % alignment, 0);
  }

 private:
  std::vector<uint8_t>* bytes_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_BYTE_BUFFER_STREAMS_H_
