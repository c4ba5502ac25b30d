// Values in the standard codec's wire format, shared by the standard message and method
// codecs. Derive from it to carry the application's own types: override WriteValue and
// ReadValueOfType for them and hand everything else to the base.
#ifndef FLUTTER_CLIENT_WRAPPER_STANDARD_CODEC_SERIALIZER_H_
#define FLUTTER_CLIENT_WRAPPER_STANDARD_CODEC_SERIALIZER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_streams.h"
#include "encodable_value.h"

namespace flutter {

class StandardCodecSerializer {
 public:
  virtual ~StandardCodecSerializer();

  StandardCodecSerializer(const StandardCodecSerializer&) = delete;
  StandardCodecSerializer& operator=(const StandardCodecSerializer&) = delete;

  // The serializer of the standard types; it holds no state and lives for the process.
  static const StandardCodecSerializer& GetInstance();

  // Reads one value: its type byte, then the rest through ReadValueOfType. On the
  // codecs' own streams malformed input (a bad type, a size beyond the message, nesting
  // deeper than the UI would ever send) fails the stream and yields null.
  EncodableValue ReadValue(ByteStreamReader* stream) const;

  // Writes one value with its type byte. Integers keep their alternative (int32 or
  // int64); strings that are not well-formed UTF-8 are repaired, because the UI rejects
  // the whole message otherwise. A custom value, which only a derived serializer knows,
  // is written as null with a diagnostic on the standard error stream.
  virtual void WriteValue(const EncodableValue& value, ByteStreamWriter* stream) const;

 protected:
  StandardCodecSerializer();

  // Reads the value that follows type byte |type|.
  virtual EncodableValue ReadValueOfType(uint8_t type, ByteStreamReader* stream) const;

  // The size and count encoding of the standard codec: one byte below 254, else an
  // escape byte and 16 or 32 bits.
  size_t ReadSize(ByteStreamReader* stream) const;
  void WriteSize(size_t size, ByteStreamWriter* stream) const;

 private:
  template <typename T>
  EncodableValue ReadVector(ByteStreamReader* stream) const;

  template <typename T>
  void WriteVector(const std::vector<T>& vector, ByteStreamWriter* stream) const;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_STANDARD_CODEC_SERIALIZER_H_
