#include <cstring>
#include <string>
#include <vector>

#include <flutter_messenger.h>

#include "engine.h"
#include "ui_runner.h"

namespace {

bool SendToUi(FlutterDesktopMessengerRef messenger, const char* channel, const uint8_t* message, size_t size,
              FlutterDesktopBinaryReply reply, void* user_data) {
  if (messenger == nullptr || channel == nullptr || !messenger->engine->running) {
    return false;
  }
  FlutterDesktopEngine* engine = messenger->engine;
  std::vector<uint8_t> bytes(message, message + (message != nullptr ? size : 0));
  PostEngineTask(engine, [engine, channel = std::string(channel), bytes = std::move(bytes), reply, user_data] {
    std::vector<uint8_t> answer = OnUiMessage(engine, channel, bytes.data(), bytes.size());
    if (reply != nullptr) {
      reply(answer.empty() ? nullptr : answer.data(), answer.size(), user_data);
    }
  });
  return true;
}

}  // namespace

bool FlutterDesktopMessengerSend(FlutterDesktopMessengerRef messenger, const char* channel, const uint8_t* message,
                                 const size_t message_size) {
  return SendToUi(messenger, channel, message, message_size, nullptr, nullptr);
}

bool FlutterDesktopMessengerSendWithReply(FlutterDesktopMessengerRef messenger, const char* channel,
                                          const uint8_t* message, const size_t message_size,
                                          const FlutterDesktopBinaryReply reply, void* user_data) {
  return SendToUi(messenger, channel, message, message_size, reply, user_data);
}

void FlutterDesktopMessengerSendResponse(FlutterDesktopMessengerRef messenger,
                                         const FlutterDesktopMessageResponseHandle* handle, const uint8_t* data,
                                         size_t data_length) {
  if (messenger == nullptr || handle == nullptr) {
    return;
  }
  FlutterDesktopEngine* engine = messenger->engine;
  auto pending = engine->pending_responses.find(handle);
  // A handle answers once; later responses, or handles of another engine, are dropped.
  if (pending == engine->pending_responses.end()) {
    return;
  }
  std::shared_ptr<FlutterDesktopMessageResponseHandle> owned = std::move(pending->second);
  engine->pending_responses.erase(pending);
  std::vector<uint8_t> bytes(data, data + (data != nullptr ? data_length : 0));
  PostEngineTask(engine, [engine, owned, bytes = std::move(bytes)] {
    OnUiResponse(engine, *owned, bytes.data(), bytes.size());
  });
}

void FlutterDesktopMessengerSetCallback(FlutterDesktopMessengerRef messenger, const char* channel,
                                        FlutterDesktopMessageCallback callback, void* user_data) {
  if (messenger == nullptr || channel == nullptr) {
    return;
  }
  if (callback == nullptr) {
    messenger->engine->handlers.erase(std::string(channel));
  } else {
    messenger->engine->handlers[channel] = {callback, user_data};
  }
}
