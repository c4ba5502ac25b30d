// The MethodResult that a method channel hands to its handler: it encodes the one
// answer with the channel's codec and sends it back as the message's reply.
#ifndef FLUTTER_CLIENT_WRAPPER_ENGINE_METHOD_RESULT_H_
#define FLUTTER_CLIENT_WRAPPER_ENGINE_METHOD_RESULT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger.h"
#include "method_codec.h"
#include "method_result.h"

namespace flutter {

class EncodableValue;

namespace internal {

// Holds the reply of one message until it is sent, and keeps the one-answer rule.
class ReplyManager {
 public:
  explicit ReplyManager(BinaryReply reply_handler);

  // Writes the unanswered-result warning if no answer was ever begun; sends nothing,
  // since the engine may be gone by now.
  ~ReplyManager();

  ReplyManager(const ReplyManager&) = delete;
  ReplyManager& operator=(const ReplyManager&) = delete;

  // True the first time. Every later call writes the duplicate-result error and returns
  // false, and the caller drops its answer.
  bool BeginReply();

  // Sends the answer (null: the empty reply); call once, after BeginReply returned true.
  void SendResponseData(const std::vector<uint8_t>* data);

 private:
  BinaryReply reply_handler_;
  bool begun_ = false;
};

}  // namespace internal

template <typename T = EncodableValue>
class EngineMethodResult : public MethodResult<T> {
 public:
  // The codec must outlive the result.
  EngineMethodResult(BinaryReply reply_handler, const MethodCodec<T>* codec)
      : reply_manager_(std::make_unique<internal::ReplyManager>(std::move(reply_handler))), codec_(codec) {}

  ~EngineMethodResult() override = default;

 protected:
  void SuccessInternal(const T* result) override {
    if (!reply_manager_->BeginReply()) return;
    reply_manager_->SendResponseData(codec_->EncodeSuccessEnvelope(result).get());
  }

  void ErrorInternal(const std::string& error_code,
                     const std::string& error_message,
                     const T* error_details) override {
    if (!reply_manager_->BeginReply()) return;
    reply_manager_->SendResponseData(codec_->EncodeErrorEnvelope(error_code, error_message, error_details).get());
  }

  void NotImplementedInternal() override {
    if (!reply_manager_->BeginReply()) return;
    reply_manager_->SendResponseData(nullptr);
  }

 private:
  std::unique_ptr<internal::ReplyManager> reply_manager_;
  const MethodCodec<T>* codec_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_ENGINE_METHOD_RESULT_H_
