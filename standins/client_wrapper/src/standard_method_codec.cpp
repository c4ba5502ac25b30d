/*
 * Encodes and decodes method calls and their replies as standard values laid end to end. A call is
 * the name followed by the arguments. A reply starts with an envelope byte: success is followed by
 * one value, an error by code, message and details. Decoding checks the complete message before it
 * builds a MethodCall or calls the MethodResult, so malformed input has no effect beyond the null
 * or false returned.
 */
#include "flutter/standard_method_codec.h"

#include <utility>

#include "flutter/byte_streams.h"
#include "standard_codec_serializer.h"

namespace flutter {
namespace {

constexpr uint8_t kSuccessEnvelope = 0;
constexpr uint8_t kErrorEnvelope = 1;

bool IsStringOrNull(const EncodableValue& value) {
  return value.IsNull() || std::holds_alternative<std::string>(value);
}

// Returns a reference, so the fallback is a static string that outlives the call. The result for a
// string points into value and lasts only as long as value does.
const std::string& StringOrEmpty(const EncodableValue& value) {
  static const std::string empty;
  const auto* text = std::get_if<std::string>(&value);
  return text ? *text : empty;
}

}  // namespace

const StandardMethodCodec& StandardMethodCodec::GetInstance() {
  static const StandardMethodCodec instance;
  return instance;
}

std::unique_ptr<MethodCall<EncodableValue>> StandardMethodCodec::DecodeMethodCallInternal(
    const uint8_t* message,
    size_t message_size) const {
  ByteStreamReader reader(message, message_size);
  EncodableValue name = internal::ReadStandardValue(reader);
  auto arguments = std::make_unique<EncodableValue>();
  // The UI always writes the arguments, null included, and nothing after them.
  if (reader.failed() || !std::holds_alternative<std::string>(name) ||
      !internal::ReadWholeStandardValue(reader, arguments.get())) {
    return nullptr;
  }
  return std::make_unique<MethodCall<EncodableValue>>(std::get<std::string>(name), std::move(arguments));
}

std::unique_ptr<std::vector<uint8_t>> StandardMethodCodec::EncodeMethodCallInternal(
    const MethodCall<EncodableValue>& method_call) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteStreamWriter writer(encoded.get());
  internal::WriteStandardValue(EncodableValue(method_call.method_name()), writer);
  // Missing arguments are written as an explicit null, because the decoder expects a second value
  // after the name.
  internal::WriteStandardValue(method_call.arguments() ? *method_call.arguments() : EncodableValue(), writer);
  return encoded;
}

std::unique_ptr<std::vector<uint8_t>> StandardMethodCodec::EncodeSuccessEnvelopeInternal(
    const EncodableValue* result) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteStreamWriter writer(encoded.get());
  writer.WriteByte(kSuccessEnvelope);
  internal::WriteStandardValue(result ? *result : EncodableValue(), writer);
  return encoded;
}

std::unique_ptr<std::vector<uint8_t>> StandardMethodCodec::EncodeErrorEnvelopeInternal(
    const std::string& error_code,
    const std::string& error_message,
    const EncodableValue* error_details) const {
  auto encoded = std::make_unique<std::vector<uint8_t>>();
  ByteStreamWriter writer(encoded.get());
  writer.WriteByte(kErrorEnvelope);
  internal::WriteStandardValue(EncodableValue(error_code), writer);
  // An empty message travels as null, and StringOrEmpty turns null back into an empty string when
  // the reply is decoded.
  internal::WriteStandardValue(error_message.empty() ? EncodableValue() : EncodableValue(error_message), writer);
  internal::WriteStandardValue(error_details ? *error_details : EncodableValue(), writer);
  return encoded;
}

bool StandardMethodCodec::DecodeAndProcessResponseEnvelopeInternal(const uint8_t* response,
                                                                   size_t response_size,
                                                                   MethodResult<EncodableValue>* result) const {
  ByteStreamReader reader(response, response_size);
  uint8_t envelope = reader.ReadByte();
  if (reader.failed()) return false;
  if (envelope == kSuccessEnvelope) {
    EncodableValue value;
    if (!internal::ReadWholeStandardValue(reader, &value)) return false;
    result->Success(value);
    return true;
  }
  if (envelope != kErrorEnvelope) return false;
  // The three reads go unchecked here because a failure stays recorded in the reader and is tested
  // once below, before any of the values is used.
  EncodableValue code = internal::ReadStandardValue(reader);
  EncodableValue message = internal::ReadStandardValue(reader);
  EncodableValue details = internal::ReadStandardValue(reader);
  // The UI may add a stack trace; MethodResult has no place for it.
  if (reader.remaining() > 0) {
    EncodableValue stack_trace = internal::ReadStandardValue(reader);
    // A failed read also yields null and passes this test; the failed() check that follows catches
    // it.
    if (!IsStringOrNull(stack_trace)) return false;
  }
  if (reader.failed() || reader.remaining() > 0 || !std::holds_alternative<std::string>(code) ||
      !IsStringOrNull(message)) {
    return false;
  }
  // Null details select the overload without details, so the receiver can't tell them from details
  // that were never given.
  if (details.IsNull()) {
    result->Error(std::get<std::string>(code), StringOrEmpty(message));
  } else {
    result->Error(std::get<std::string>(code), StringOrEmpty(message), details);
  }
  return true;
}

}  // namespace flutter
