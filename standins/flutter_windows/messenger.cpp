#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <flutter_messenger.h>

#include "engine.h"
#include "ui_runner.h"

namespace {

// The messenger's engine, or null once it is gone.
FlutterDesktopEngine* EngineOf(FlutterDesktopMessengerRef messenger) {
  return messenger != nullptr ? messenger->engine : nullptr;
}

bool SendToUi(FlutterDesktopMessengerRef messenger, const char* channel, const uint8_t* message, size_t size,
              FlutterDesktopBinaryReply reply, void* user_data) {
  FlutterDesktopEngine* engine = EngineOf(messenger);
  if (engine == nullptr || channel == nullptr || !engine->running) {
    return false;
  }
  std::vector<uint8_t> bytes(message, message + (message != nullptr ? size : 0));
  PostEngineTask(engine, [engine, channel = std::string(channel), bytes = std::move(bytes), reply, user_data] {
    OnUiMessage(engine, channel, bytes.data(), bytes.size());
    if (reply != nullptr) {
      reply(nullptr, 0, user_data);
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
  FlutterDesktopEngine* engine = EngineOf(messenger);
  if (engine == nullptr || handle == nullptr) {
    return;
  }
  std::vector<uint8_t> bytes(data, data + (data != nullptr ? data_length : 0));
  // Looked up on the UI thread: a response may come from any thread that holds the lock.
  PostEngineTask(engine, [engine, handle, bytes = std::move(bytes)] {
    auto pending = engine->pending_responses.find(handle);
    // A handle answers once; later responses, or handles of another engine, are dropped.
    if (pending == engine->pending_responses.end()) {
      return;
    }
    // Taken out of the map before the call, so the map may change during OnUiResponse without
    // affecting this handle.
    std::unique_ptr<FlutterDesktopMessageResponseHandle> owned = std::move(pending->second);
    engine->pending_responses.erase(pending);
    OnUiResponse(engine, *owned, bytes.data(), bytes.size());
  });
}

// One handler per channel: a new callback replaces the old one, and null removes it.
void FlutterDesktopMessengerSetCallback(FlutterDesktopMessengerRef messenger, const char* channel,
                                        FlutterDesktopMessageCallback callback, void* user_data) {
  FlutterDesktopEngine* engine = EngineOf(messenger);
  if (engine == nullptr || channel == nullptr) {
    return;
  }
  if (callback == nullptr) {
    engine->handlers.erase(std::string(channel));
  } else {
    engine->handlers[channel] = {callback, user_data};
  }
}

FlutterDesktopMessengerRef FlutterDesktopMessengerAddRef(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) {
    messenger->references.fetch_add(1);
  }
  return messenger;
}

void FlutterDesktopMessengerRelease(FlutterDesktopMessengerRef messenger) {
  // fetch_sub returns the count before the subtraction: with two holders the first release sees 2
  // and keeps the messenger, the second sees 1 and deletes it.
  if (messenger != nullptr && messenger->references.fetch_sub(1) == 1) {
    delete messenger;
  }
}

bool FlutterDesktopMessengerIsAvailable(FlutterDesktopMessengerRef messenger) {
  return EngineOf(messenger) != nullptr;
}

FlutterDesktopMessengerRef FlutterDesktopMessengerLock(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) {
    messenger->lock.lock();
  }
  return messenger;
}

void FlutterDesktopMessengerUnlock(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) {
    messenger->lock.unlock();
  }
}
