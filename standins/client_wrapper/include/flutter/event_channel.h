// A named stream of events from the host to the UI: the UI's "listen" and "cancel" calls
// reach a StreamHandler, which sends events through the EventSink it was given.
#ifndef FLUTTER_CLIENT_WRAPPER_EVENT_CHANNEL_H_
#define FLUTTER_CLIENT_WRAPPER_EVENT_CHANNEL_H_

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger.h"
#include "event_sink.h"
#include "event_stream_handler.h"
#include "method_call.h"
#include "method_codec.h"

namespace flutter {

class EncodableValue;

template <typename T = EncodableValue>
class EventChannel {
 public:
  // The messenger and the codec must outlive every handler set through this channel.
  EventChannel(BinaryMessenger* messenger, const std::string& name, const MethodCodec<T>* codec)
      : messenger_(messenger), name_(name), codec_(codec) {}

  ~EventChannel() = default;

  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  // Sets the handler of the UI's listen and cancel calls, replacing any earlier one;
  // null removes it. A listen while a stream is open cancels that stream first; a cancel
  // without one is answered with an error.
  void SetStreamHandler(std::unique_ptr<StreamHandler<T>> handler) {
    if (!messenger_) return;
    if (!handler) {
      messenger_->SetMessageHandler(name_, nullptr);
      return;
    }
    std::shared_ptr<StreamHandler<T>> stream_handler(std::move(handler));
    auto listening = std::make_shared<bool>(false);
    BinaryMessenger* messenger = messenger_;
    const MethodCodec<T>* codec = codec_;
    std::string name = name_;
    BinaryMessageHandler binary_handler = [stream_handler, listening, messenger, codec, name](
                                              const uint8_t* message, size_t message_size, BinaryReply reply) {
      std::unique_ptr<MethodCall<T>> call = codec->DecodeMethodCall(message, message_size);
      if (!call) {
        std::cerr << "Unable to construct method call from message on channel " << name << std::endl;
        reply(nullptr, 0);
        return;
      }
      std::unique_ptr<std::vector<uint8_t>> answer;
      if (call->method_name() == "listen") {
        if (*listening) {
          std::unique_ptr<StreamHandlerError<T>> error = stream_handler->OnCancel(nullptr);
          if (error) std::cerr << "Failed to cancel the open stream of channel " << name << ": " << error->error_code << std::endl;
        }
        *listening = true;
        std::unique_ptr<StreamHandlerError<T>> error =
            stream_handler->OnListen(call->arguments(), std::make_unique<Sink>(messenger, name, codec));
        answer = error ? codec->EncodeErrorEnvelope(error->error_code, error->error_message, error->error_details.get())
                       : codec->EncodeSuccessEnvelope();
      } else if (call->method_name() == "cancel") {
        if (*listening) {
          *listening = false;
          std::unique_ptr<StreamHandlerError<T>> error = stream_handler->OnCancel(call->arguments());
          answer = error
                       ? codec->EncodeErrorEnvelope(error->error_code, error->error_message, error->error_details.get())
                       : codec->EncodeSuccessEnvelope();
        } else {
          answer = codec->EncodeErrorEnvelope("error", "No active stream to cancel");
        }
      } else {
        reply(nullptr, 0);
        return;
      }
      reply(answer->data(), answer->size());
    };
    messenger_->SetMessageHandler(name_, std::move(binary_handler));
  }

 private:
  // Sends each event as a method codec envelope; the end of the stream is the empty
  // message.
  class Sink : public EventSink<T> {
   public:
    Sink(BinaryMessenger* messenger, const std::string& name, const MethodCodec<T>* codec)
        : messenger_(messenger), name_(name), codec_(codec) {}

   protected:
    void SuccessInternal(const T* event = nullptr) override {
      std::unique_ptr<std::vector<uint8_t>> message = codec_->EncodeSuccessEnvelope(event);
      messenger_->Send(name_, message->data(), message->size());
    }

    void ErrorInternal(const std::string& error_code,
                       const std::string& error_message,
                       const T* error_details) override {
      std::unique_ptr<std::vector<uint8_t>> message =
          codec_->EncodeErrorEnvelope(error_code, error_message, error_details);
      messenger_->Send(name_, message->data(), message->size());
    }

    void EndOfStreamInternal() override { messenger_->Send(name_, nullptr, 0); }

   private:
    BinaryMessenger* messenger_;
    std::string name_;
    const MethodCodec<T>* codec_;
  };

  BinaryMessenger* messenger_;
  std::string name_;
  const MethodCodec<T>* codec_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_EVENT_CHANNEL_H_
