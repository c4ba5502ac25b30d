// A named channel of plain messages (no method names) in both directions, over a
// BinaryMessenger and a message codec; also the channel-buffer controls that method
// channels share.
#ifndef FLUTTER_CLIENT_WRAPPER_BASIC_MESSAGE_CHANNEL_H_
#define FLUTTER_CLIENT_WRAPPER_BASIC_MESSAGE_CHANNEL_H_

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger.h"
#include "message_codec.h"

namespace flutter {

class EncodableValue;

namespace internal {

// Sets how many messages the engine buffers for channel |name| while the UI has no
// handler for it yet.
void ResizeChannel(BinaryMessenger* messenger, std::string name, int new_size);

// Sets whether the engine warns when it drops buffered messages of channel |name|.
void SetChannelWarnsOnOverflow(BinaryMessenger* messenger, std::string name, bool warns);

}  // namespace internal

// Answers one message.
template <typename T>
using MessageReply = std::function<void(const T& reply)>;

// Handles one message; the reply may be called now or later, on the UI thread.
template <typename T>
using MessageHandler = std::function<void(const T& message, const MessageReply<T>& reply)>;

template <typename T = EncodableValue>
class BasicMessageChannel {
 public:
  // The messenger and the codec must outlive every handler set through this channel.
  BasicMessageChannel(BinaryMessenger* messenger, const std::string& name, const MessageCodec<T>* codec)
      : messenger_(messenger), name_(name), codec_(codec) {}

  ~BasicMessageChannel() = default;

  BasicMessageChannel(const BasicMessageChannel&) = delete;
  BasicMessageChannel& operator=(const BasicMessageChannel&) = delete;

  // Sends a message to the UI without waiting for an answer.
  void Send(const T& message) {
    if (!messenger_) return;
    std::unique_ptr<std::vector<uint8_t>> raw = codec_->EncodeMessage(message);
    messenger_->Send(name_, raw->data(), raw->size());
  }

  // Sends a message; |reply| gets the UI's raw answer.
  void Send(const T& message, BinaryReply reply) {
    if (!messenger_) return;
    std::unique_ptr<std::vector<uint8_t>> raw = codec_->EncodeMessage(message);
    messenger_->Send(name_, raw->data(), raw->size(), std::move(reply));
  }

  // Sets the handler for messages from the UI, replacing any earlier one; null removes
  // it. A message the codec cannot decode gets the empty reply and a diagnostic on the
  // standard error stream.
  void SetMessageHandler(const MessageHandler<T>& handler) const {
    if (!messenger_) return;
    if (!handler) {
      messenger_->SetMessageHandler(name_, nullptr);
      return;
    }
    const MessageCodec<T>* codec = codec_;
    std::string name = name_;
    BinaryMessageHandler binary_handler = [handler, codec, name](const uint8_t* binary_message,
                                                                 size_t message_size, BinaryReply binary_reply) {
      std::unique_ptr<T> message = codec->DecodeMessage(binary_message, message_size);
      if (!message) {
        std::cerr << "Unable to decode message on channel " << name << std::endl;
        binary_reply(nullptr, 0);
        return;
      }
      MessageReply<T> reply = [binary_reply, codec](const T& answer) {
        std::unique_ptr<std::vector<uint8_t>> raw = codec->EncodeMessage(answer);
        binary_reply(raw->data(), raw->size());
      };
      handler(*message, std::move(reply));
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
  const MessageCodec<T>* codec_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_BASIC_MESSAGE_CHANNEL_H_
