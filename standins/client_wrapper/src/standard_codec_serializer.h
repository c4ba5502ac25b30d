// Values in the standard codec's wire format, shared by the message and method codecs.
#ifndef FLUTTER_SRC_STANDARD_CODEC_SERIALIZER_H_
#define FLUTTER_SRC_STANDARD_CODEC_SERIALIZER_H_

#include <cstddef>

#include "flutter/byte_streams.h"
#include "flutter/encodable_value.h"

namespace flutter {
namespace internal {

// Writes one value. Integers keep their alternative (int32 or int64); strings that are
// not well-formed UTF-8 are repaired, because the UI rejects the whole message otherwise.
void WriteStandardValue(const EncodableValue& value, ByteStreamWriter& writer);

// Reads one value. On malformed input (a bad tag, a size beyond the message, nesting
// deeper than the UI would ever send) marks the reader failed and returns null.
EncodableValue ReadStandardValue(ByteStreamReader& reader);

// Reads one whole message of exactly one value; false if anything is malformed or left.
bool ReadWholeStandardValue(ByteStreamReader& reader, EncodableValue* value);

}  // namespace internal
}  // namespace flutter

#endif  // FLUTTER_SRC_STANDARD_CODEC_SERIALIZER_H_
