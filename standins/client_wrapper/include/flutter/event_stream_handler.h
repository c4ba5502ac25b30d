// What an event channel asks of the host: start a stream when the UI listens, stop it
// when the UI cancels.
#ifndef FLUTTER_CLIENT_WRAPPER_EVENT_STREAM_HANDLER_H_
#define FLUTTER_CLIENT_WRAPPER_EVENT_STREAM_HANDLER_H_

#include <memory>
#include <string>
#include <utility>

#include "event_sink.h"

namespace flutter {

class EncodableValue;

// Why a listen or cancel failed; sent to the UI as an error.
template <typename T = EncodableValue>
struct StreamHandlerError {
  const std::string error_code;
  const std::string error_message;
  const std::unique_ptr<T> error_details;

  StreamHandlerError(const std::string& error_code,
                     const std::string& error_message,
                     std::unique_ptr<T>&& error_details)
      : error_code(error_code), error_message(error_message), error_details(std::move(error_details)) {}
};

template <typename T = EncodableValue>
class StreamHandler {
 public:
  StreamHandler() = default;
  virtual ~StreamHandler() = default;

  StreamHandler(const StreamHandler&) = delete;
  StreamHandler& operator=(const StreamHandler&) = delete;

  // The UI listens: start sending to |events|. Null on success, else the error.
  std::unique_ptr<StreamHandlerError<T>> OnListen(const T* arguments, std::unique_ptr<EventSink<T>>&& events) {
    return OnListenInternal(arguments, std::move(events));
  }

  // The UI cancels: stop sending. Null on success, else the error.
  std::unique_ptr<StreamHandlerError<T>> OnCancel(const T* arguments) { return OnCancelInternal(arguments); }

 protected:
  virtual std::unique_ptr<StreamHandlerError<T>> OnListenInternal(const T* arguments,
                                                                  std::unique_ptr<EventSink<T>>&& events) = 0;
  virtual std::unique_ptr<StreamHandlerError<T>> OnCancelInternal(const T* arguments) = 0;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_EVENT_STREAM_HANDLER_H_
