// Raw platform messages between the host and the UI, addressed by channel name.
#ifndef FLUTTER_CLIENT_WRAPPER_BINARY_MESSENGER_H_
#define FLUTTER_CLIENT_WRAPPER_BINARY_MESSENGER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace flutter {

// Sends the reply to one message; an empty reply (null, 0) means "no handler for it".
// The engine's messenger sends at most one reply per message: calling the reply, or any
// copy of it, again only writes a diagnostic.
using BinaryReply = std::function<void(const uint8_t* reply, size_t reply_size)>;

// Handles one incoming message; the reply may be called now or later, on the UI thread.
using BinaryMessageHandler =
    std::function<void(const uint8_t* message, size_t message_size, BinaryReply reply)>;

class BinaryMessenger {
 public:
  BinaryMessenger() = default;
  virtual ~BinaryMessenger() = default;

  BinaryMessenger(const BinaryMessenger&) = delete;
  BinaryMessenger& operator=(const BinaryMessenger&) = delete;

  // Sends a message on a channel; reply, if set, is called once with the answer.
  virtual void Send(const std::string& channel,
                    const uint8_t* message,
                    size_t message_size,
                    BinaryReply reply = nullptr) const = 0;

  // Sets the handler for a channel, replacing any earlier one; a null handler removes it.
  virtual void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_BINARY_MESSENGER_H_
