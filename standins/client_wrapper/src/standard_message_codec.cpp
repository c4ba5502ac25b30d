/*
 * Encodes and decodes standalone messages, each a single standard value without an envelope, by
 * running the shared serializer over a byte stream; one stateless instance serves all callers of
 * GetInstance.
 */
#include "flutter/standard_message_codec.h"

#include "flutter/byte_streams.h"
#include "standard_codec_serializer.h"

namespace flutter {

const StandardMessageCodec& StandardMessageCodec::GetInstance() {
  static const StandardMessageCodec instance;
  return instance;
}

std::unique_ptr<EncodableValue> StandardMessageCodec::DecodeMessageInternal(const uint8_t* binary_message,
                                                                            size_t message_size) const {
  // The UI sends a null message as no bytes at all.
  if (message_size == 0) return std::make_unique<EncodableValue>();
  ByteStreamReader reader(binary_message, message_size);
  auto value = std::make_unique<EncodableValue>();
  // A null pointer means a malformed message, while a null message gives a pointer to a null
  // EncodableValue, so callers must check the pointer first.
  if (!internal::ReadWholeStandardValue(reader, value.get())) return nullptr;
  return value;
}

std::unique_ptr<std::vector<uint8_t>> StandardMessageCodec::EncodeMessageInternal(
    const EncodableValue& message) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteStreamWriter writer(encoded.get());
  internal::WriteStandardValue(message, writer);
  return encoded;
}

}  // namespace flutter
