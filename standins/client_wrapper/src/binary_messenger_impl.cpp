/*
 * Connects channel messages and replies to the embedding's C messenger, which takes plain function
 * pointers and a user_data pointer. An outgoing reply travels as a heap copy that ForwardReply
 * turns back into a call; an incoming message finds its handler through a pointer to the entry in
 * handlers_. Entries must therefore stay in place while the embedding holds that pointer, and a
 * callback is cleared before its entry goes. With a null messenger, sending and setting handlers
 * do nothing.
 */
#include "binary_messenger_impl.h"

#include <iostream>
#include <utility>

namespace flutter {
namespace {

// Shared by every copy of one message's reply, so that only one response is sent.
struct PendingResponse {
  FlutterDesktopMessengerRef messenger;
  const FlutterDesktopMessageResponseHandle* handle;
  bool sent = false;
};

}  // namespace

BinaryMessengerImpl::BinaryMessengerImpl(FlutterDesktopMessengerRef core_messenger)
    : messenger_(core_messenger) {}

void BinaryMessengerImpl::Send(const std::string& channel,
                               const uint8_t* message,
                               size_t message_size,
                               BinaryReply reply) const {
  if (!messenger_) return;
  if (!reply) {
    FlutterDesktopMessengerSend(messenger_, channel.c_str(), message, message_size);
    return;
  }
  // The embedding carries this copy as user_data until ForwardReply takes it over. A false return
  // is taken to mean that ForwardReply will not run, so the copy is freed here.
  auto* captured_reply = new BinaryReply(std::move(reply));
  if (!FlutterDesktopMessengerSendWithReply(messenger_, channel.c_str(), message, message_size,
                                            &BinaryMessengerImpl::ForwardReply, captured_reply)) {
    delete captured_reply;
  }
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
  if (!messenger_) return;
  if (!handler) {
    FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), nullptr, nullptr);
    handlers_.erase(channel);
    return;
  }
  // Replacing a handler swaps the pointer inside the same entry; a call in progress keeps the old
  // handler through its own copy.
  SharedHandler& entry = handlers_[channel];
  entry = std::make_shared<BinaryMessageHandler>(std::move(handler));
  FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), &BinaryMessengerImpl::ForwardToHandler,
                                     &entry);
}

void BinaryMessengerImpl::RemoveAllHandlers() {
  for (const auto& entry : handlers_) {
    FlutterDesktopMessengerSetCallback(messenger_, entry.first.c_str(), nullptr, nullptr);
  }
  handlers_.clear();
}

void BinaryMessengerImpl::ForwardToHandler(FlutterDesktopMessengerRef messenger,
                                           const FlutterDesktopMessage* message,
                                           void* user_data) {
  // Holds the handler even if it replaces or removes itself while it runs.
  SharedHandler handler = *static_cast<SharedHandler*>(user_data);
  auto pending = std::make_shared<PendingResponse>(PendingResponse{messenger, message->response_handle});
  BinaryReply reply = [pending](const uint8_t* data, size_t data_size) {
    if (pending->sent) {
      std::cerr << "Error: Response can be set only once. Ignoring duplicate response." << std::endl;
      return;
    }
    // Set before sending, and even without a handle, so a second answer is reported in both cases.
    pending->sent = true;
    // A sender that expects no reply gave no handle; the answer has nowhere to go.
    if (pending->handle) {
      FlutterDesktopMessengerSendResponse(pending->messenger, pending->handle, data, data_size);
    }
  };
  (*handler)(message->message, message->message_size, std::move(reply));
}

// Takes ownership of the copy made in Send, so it may run only once per request.
void BinaryMessengerImpl::ForwardReply(const uint8_t* data, size_t data_size, void* user_data) {
  std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(user_data));
  (*reply)(data, data_size);
}

}  // namespace flutter
