// The standard message codec: EncodableValue in the wire format of the UI's
// StandardMessageCodec.
#ifndef FLUTTER_CLIENT_WRAPPER_STANDARD_MESSAGE_CODEC_H_
#define FLUTTER_CLIENT_WRAPPER_STANDARD_MESSAGE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "encodable_value.h"
#include "message_codec.h"
#include "standard_codec_serializer.h"

namespace flutter {

class StandardMessageCodec : public MessageCodec<EncodableValue> {
 public:
  // The shared instance for |serializer| (null: the standard one), made on first use and
  // kept for the process; the serializer must live as long. Any thread.
  static const StandardMessageCodec& GetInstance(const StandardCodecSerializer* serializer = nullptr);

  ~StandardMessageCodec() override;

  StandardMessageCodec(const StandardMessageCodec&) = delete;
  StandardMessageCodec& operator=(const StandardMessageCodec&) = delete;

 protected:
  explicit StandardMessageCodec(const StandardCodecSerializer* serializer);

  // An empty message is the null value; otherwise null unless the message is exactly one
  // well-formed value.
  std::unique_ptr<EncodableValue> DecodeMessageInternal(const uint8_t* binary_message,
                                                        size_t message_size) const override;
  std::unique_ptr<std::vector<uint8_t>> EncodeMessageInternal(
      const EncodableValue& message) const override;

 private:
  const StandardCodecSerializer* serializer_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_STANDARD_MESSAGE_CODEC_H_
