// A named channel of method calls in both directions, over a BinaryMessenger and a
// method codec.
#ifndef FLUTTER_CLIENT_WRAPPER_METHOD_CHANNEL_H_
#define FLUTTER_CLIENT_WRAPPER_METHOD_CHANNEL_H_

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basic_message_channel.h"
#include "binary_messenger.h"
#include "engine_method_result.h"
#include "method_call.h"
#include "method_codec.h"
#include "method_result.h"

namespace flutter {

class EncodableValue;

namespace internal {
// The error code given to InvokeMethod's result when the reply is not an envelope.
inline constexpr char kMalformedReplyCode[] = "malformed-reply";
}  // namespace internal

// Handles one call; it owns the result and must answer through it exactly once.
template <typename T>
using MethodCallHandler =
    std::function<void(const MethodCall<T>& call, std::unique_ptr<MethodResult<T>> result)>;

template <typename T = EncodableValue>
class MethodChannel {
 public:
  // The messenger and the codec must outlive every handler set through this channel;
  // the channel object itself may go at once, its handler stays with the messenger.
  MethodChannel(BinaryMessenger* messenger, const std::string& name, const MethodCodec<T>* codec)
      : messenger_(messenger), name_(name), codec_(codec) {}

  ~MethodChannel() = default;

  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;

  // Calls a method on the UI. result, if given, gets the answer once: success, error,
  // not implemented (no handler on the other side), or an error if the reply is garbled.
  void InvokeMethod(const std::string& method,
                    std::unique_ptr<T> arguments,
                    std::unique_ptr<MethodResult<T>> result = nullptr) const {
    if (!messenger_) return;
    MethodCall<T> call(method, std::move(arguments));
    std::unique_ptr<std::vector<uint8_t>> message = codec_->EncodeMethodCall(call);
    if (!result) {
      messenger_->Send(name_, message->data(), message->size(), nullptr);
      return;
    }
    // BinaryReply must be copyable; the result is answered through whichever copy runs.
    std::shared_ptr<MethodResult<T>> shared_result(std::move(result));
    const MethodCodec<T>* codec = codec_;
    std::string name = name_;
    BinaryReply reply = [shared_result, codec, name](const uint8_t* data, size_t size) {
      if (size == 0) {
        shared_result->NotImplemented();
        return;
      }
      if (!codec->DecodeAndProcessResponseEnvelope(data, size, shared_result.get())) {
        shared_result->Error(internal::kMalformedReplyCode, "Malformed reply on channel " + name);
      }
    };
    messenger_->Send(name_, message->data(), message->size(), std::move(reply));
  }

  // Sets the handler for calls from the UI, replacing any earlier one; null removes it.
  // A message that is no method call never reaches the handler: it gets the empty reply
  // and a diagnostic on the standard error stream.
  void SetMethodCallHandler(MethodCallHandler<T> handler) const {
    if (!messenger_) return;
    if (!handler) {
      messenger_->SetMessageHandler(name_, nullptr);
      return;
    }
    const MethodCodec<T>* codec = codec_;
    std::string name = name_;
    BinaryMessageHandler binary_handler = [handler = std::move(handler), codec, name](
                                              const uint8_t* message, size_t message_size,
                                              BinaryReply reply) {
      auto result = std::make_unique<EngineMethodResult<T>>(std::move(reply), codec);
      std::unique_ptr<MethodCall<T>> call = codec->DecodeMethodCall(message, message_size);
      if (!call) {
        std::cerr << "Unable to construct method call from message on channel " << name
                  << std::endl;
        result->NotImplemented();
        return;
      }
      handler(*call, std::move(result));
    };
    messenger_->SetMessageHandler(name_, std::move(binary_handler));
  }

  // Sets how many messages the engine buffers for this channel while the UI has no
  // handler for it yet.
  void Resize(int new_size) { internal::ResizeChannel(messenger_, name_, new_size); }

  // Sets whether the engine warns when it drops buffered messages of this channel.
  void SetWarnsOnOverflow(bool warns) { internal::SetChannelWarnsOnOverflow(messenger_, name_, warns); }

 private:
  BinaryMessenger* messenger_;
  std::string name_;
  const MethodCodec<T>* codec_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_METHOD_CHANNEL_H_
