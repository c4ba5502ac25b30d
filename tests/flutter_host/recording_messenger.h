// A messenger that keeps the handlers channels register on it, so that a test can deliver
// messages to them itself; it sends nothing.
#ifndef TESTS_FLUTTER_HOST_RECORDING_MESSENGER_H_
#define TESTS_FLUTTER_HOST_RECORDING_MESSENGER_H_

#include <flutter/binary_messenger.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

class RecordingMessenger : public flutter::BinaryMessenger {
 public:
  void Send(const std::string&, const uint8_t*, size_t, flutter::BinaryReply) const override {}
  void SetMessageHandler(const std::string& channel, flutter::BinaryMessageHandler handler) override {
    handlers[channel] = std::move(handler);
  }

  std::map<std::string, flutter::BinaryMessageHandler> handlers;
};

#endif  // TESTS_FLUTTER_HOST_RECORDING_MESSENGER_H_
