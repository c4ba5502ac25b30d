// The host channel: the one method channel that the executable itself serves for the
// Flutter UI. The UI must open it under the same full name:
//
//   "com.tessmarn.quillmor/host"   (Flutter's standard method codec)
//
// Methods:
//   "bumpMouse"  arguments {"dx": int, "dy": int} or [dx, dy], 32-bit integers (anything
//                else counts as 0); moves the mouse cursor by (dx, dy) pixels and answers
//                true, or false when the cursor position could not be read.
//   any other    answered as not implemented.
#ifndef FLUTTER_HOST_HOST_CHANNEL_H_
#define FLUTTER_HOST_HOST_CHANNEL_H_

#include <windows.h>

#include <flutter/binary_messenger.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/method_result.h>

#include <cstdint>
#include <functional>
#include <memory>

inline constexpr char kHostChannelName[] = "com.tessmarn.quillmor/host";

// Reads the cursor position as GetCursorPos does: non-zero on success.
using CursorReadFunction = std::function<BOOL(POINT* position)>;
// Places the cursor as SetCursorPos does.
using CursorWriteFunction = std::function<BOOL(int x, int y)>;

// Moves the cursor by (dx, dy), the sums wrapping around in 32 bits. False, with the
// cursor left alone, when its position cannot be read.
bool MoveCursorBy(int32_t dx, int32_t dy, const CursorReadFunction& read_cursor = GetCursorPos,
                  const CursorWriteFunction& write_cursor = SetCursorPos);

// Answers one call of the host channel exactly once; holds no state.
void HandleHostMethodCall(const flutter::MethodCall<flutter::EncodableValue>& call,
                          std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result,
                          const CursorReadFunction& read_cursor = GetCursorPos,
                          const CursorWriteFunction& write_cursor = SetCursorPos);

// Serves the host channel on messenger for as long as the messenger lives.
void RegisterHostChannel(flutter::BinaryMessenger* messenger);

#endif  // FLUTTER_HOST_HOST_CHANNEL_H_
