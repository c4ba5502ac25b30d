/*
 * Turns a method call from the Flutter UI into a move of the mouse cursor. RegisterHostChannel
 * installs a handler that passes calls to HandleHostMethodCall, which checks the method name,
 * decodes the offsets from a map or a list, and lets MoveCursorBy read the position and write the
 * sum. Malformed arguments are not rejected: an unusable offset becomes 0, and the call still gets
 * a normal reply.
 */
#include "flutter_host/host_channel.h"

#include <flutter/method_channel.h>
#include <flutter/standard_method_codec.h>

#include <string>
#include <utility>
#include <variant>

namespace {

constexpr char kBumpMouseMethod[] = "bumpMouse";

// The standard codec delivers integers that do not fit 32 bits as int64_t, so those count as 0
// here, just as doubles and strings do.
int32_t Int32OrZero(const flutter::EncodableValue* value) {
  if (value == nullptr) return 0;
  const int32_t* number = std::get_if<int32_t>(value);
  return number != nullptr ? *number : 0;
}

int32_t MapOffset(const flutter::EncodableMap& map, const char* key) {
  auto entry = map.find(flutter::EncodableValue(std::string(key)));
  return entry != map.end() ? Int32OrZero(&entry->second) : 0;
}

int32_t ListOffset(const flutter::EncodableList& list, size_t index) {
  return index < list.size() ? Int32OrZero(&list[index]) : 0;
}

struct CursorOffset {
  int32_t dx;
  int32_t dy;
};

CursorOffset BumpMouseOffsets(const flutter::EncodableValue* arguments) {
  if (arguments == nullptr) return {0, 0};
  if (const auto* map = std::get_if<flutter::EncodableMap>(arguments)) {
    return {MapOffset(*map, "dx"), MapOffset(*map, "dy")};
  }
  if (const auto* list = std::get_if<flutter::EncodableList>(arguments)) {
    return {ListOffset(*list, 0), ListOffset(*list, 1)};
  }
  return {0, 0};
}

// Two's-complement wrap-around without signed overflow.
int32_t WrappingAdd(int32_t a, int32_t b) {
  // For example, 2147483647 plus 1 gives -2147483648; added as int32_t, the same sum would be
  // undefined behaviour.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

bool MoveCursorBy(int32_t dx, int32_t dy, const CursorReadFunction& read_cursor,
                  const CursorWriteFunction& write_cursor) {
  POINT position{};
  if (!read_cursor(&position)) return false;
  // The return value reports the read alone; the result of the write does not enter into it.
  write_cursor(WrappingAdd(position.x, dx), WrappingAdd(position.y, dy));
  return true;
}

void HandleHostMethodCall(const flutter::MethodCall<flutter::EncodableValue>& call,
                          std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result,
                          const CursorReadFunction& read_cursor,
                          const CursorWriteFunction& write_cursor) {
  if (call.method_name() != kBumpMouseMethod) {
    result->NotImplemented();
    return;
  }
  CursorOffset offset = BumpMouseOffsets(call.arguments());
  bool moved = MoveCursorBy(offset.dx, offset.dy, read_cursor, write_cursor);
  result->Success(flutter::EncodableValue(moved));
}

void RegisterHostChannel(flutter::BinaryMessenger* messenger) {
  // The channel object may end with this function: the messenger keeps the handler under the
  // channel's name, and the lambda captures nothing local.
  flutter::MethodChannel<flutter::EncodableValue> channel(
      messenger, kHostChannelName, &flutter::StandardMethodCodec::GetInstance());
  channel.SetMethodCallHandler(
      [](const flutter::MethodCall<flutter::EncodableValue>& call,
         std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
        HandleHostMethodCall(call, std::move(result));
      });
}
