// The BinaryMessenger of an engine or a plugin registrar: a thin layer over the
// embedding's messenger.
#ifndef FLUTTER_CLIENT_WRAPPER_BINARY_MESSENGER_IMPL_H_
#define FLUTTER_CLIENT_WRAPPER_BINARY_MESSENGER_IMPL_H_

#include <flutter_messenger.h>

#include <map>
#include <memory>
#include <string>

#include "include/flutter/binary_messenger.h"

namespace flutter {

class BinaryMessengerImpl : public BinaryMessenger {
 public:
  // Borrows the embedding's messenger; a null one makes every call do nothing.
  explicit BinaryMessengerImpl(FlutterDesktopMessengerRef core_messenger);

  // Does not call into the embedding: an engine's messenger goes after its engine.
  ~BinaryMessengerImpl() override;

  BinaryMessengerImpl(const BinaryMessengerImpl&) = delete;
  BinaryMessengerImpl& operator=(const BinaryMessengerImpl&) = delete;

  void Send(const std::string& channel,
            const uint8_t* message,
            size_t message_size,
            BinaryReply reply) const override;

  // The reply handed to |handler| answers once, whichever copy of it is called, on any
  // thread; a later answer only writes a diagnostic, and an answer after the engine is
  // gone is dropped.
  void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

  // Removes every handler set through this messenger from the embedding; for owners
  // that go before the engine does.
  void RemoveAllHandlers();

 private:
  using SharedHandler = std::shared_ptr<BinaryMessageHandler>;

  static void ForwardToHandler(FlutterDesktopMessengerRef messenger,
                               const FlutterDesktopMessage* message,
                               void* user_data);
  static void ForwardReply(const uint8_t* data, size_t data_size, void* user_data);

  FlutterDesktopMessengerRef messenger_;
  // The embedding holds the address of a map entry; an entry stays put until erased.
  std::map<std::string, SharedHandler> handlers_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_BINARY_MESSENGER_IMPL_H_
