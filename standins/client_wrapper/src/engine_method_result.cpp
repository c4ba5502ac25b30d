/*
 * Guards a reply callback so that it answers at most once: BeginReply claims the answer,
 * SendResponseData delivers its bytes, and the destructor complains on stderr if nobody made the
 * claim.
 */
#include "flutter/engine_method_result.h"

#include <iostream>

namespace flutter {
namespace internal {

ReplyManager::ReplyManager(BinaryReply reply_handler) : reply_handler_(std::move(reply_handler)) {}

ReplyManager::~ReplyManager() {
  if (!begun_) std::cerr << "Warning: Failed to respond to a message. This is a memory leak." << std::endl;
}

bool ReplyManager::BeginReply() {
  if (begun_) {
    std::cerr << "Error: Only one of Success, Error, or NotImplemented can be called,"
              << " and it can be called exactly once. Ignoring duplicate result." << std::endl;
    return false;
  }
  begun_ = true;
  return true;
}

void ReplyManager::SendResponseData(const std::vector<uint8_t>* data) {
  if (!reply_handler_) return;
  // The handler is moved out and cleared before it runs, so a second or reentrant send finds it
  // empty and returns.
  BinaryReply reply = std::move(reply_handler_);
  reply_handler_ = nullptr;
  reply(data ? data->data() : nullptr, data ? data->size() : 0);
}

}  // namespace internal
}  // namespace flutter
