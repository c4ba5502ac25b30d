// A StreamHandler that hands listen and cancel to functions.
#ifndef FLUTTER_CLIENT_WRAPPER_EVENT_STREAM_HANDLER_FUNCTIONS_H_
#define FLUTTER_CLIENT_WRAPPER_EVENT_STREAM_HANDLER_FUNCTIONS_H_

#include <functional>
#include <memory>
#include <utility>

#include "event_sink.h"
#include "event_stream_handler.h"

namespace flutter {

// Adapts two callables to the StreamHandler interface: a listen or cancel is forwarded to the
// matching one and its result returned unchanged, or an error is built when that callable is
// empty.
class EncodableValue;

// The callable must move the sink out of |events| to keep sending later; a sink left there dies
// with the caller's temporary.
template <typename T = EncodableValue>
using StreamHandlerListen =
    std::function<std::unique_ptr<StreamHandlerError<T>>(const T* arguments, std::unique_ptr<EventSink<T>>&& events)>;

// |arguments| is null when the event channel cancels an open stream to make way for a new listen.
template <typename T = EncodableValue>
using StreamHandlerCancel = std::function<std::unique_ptr<StreamHandlerError<T>>(const T* arguments)>;

template <typename T = EncodableValue>
class StreamHandlerFunctions : public StreamHandler<T> {
 public:
  // Either function may be null; that call then fails with an error.
  StreamHandlerFunctions(StreamHandlerListen<T> on_listen, StreamHandlerCancel<T> on_cancel)
      : on_listen_(std::move(on_listen)), on_cancel_(std::move(on_cancel)) {}

 protected:
  std::unique_ptr<StreamHandlerError<T>> OnListenInternal(const T* arguments,
                                                          std::unique_ptr<EventSink<T>>&& events) override {
    // A named rvalue reference is an lvalue, so it needs the move to bind again.
    if (on_listen_) return on_listen_(arguments, std::move(events));
    return std::make_unique<StreamHandlerError<T>>("error", "No OnListen handler set", nullptr);
  }

  std::unique_ptr<StreamHandlerError<T>> OnCancelInternal(const T* arguments) override {
    if (on_cancel_) return on_cancel_(arguments);
    // During a repeated listen the channel only logs this error and still starts the new stream.
    return std::make_unique<StreamHandlerError<T>>("error", "No OnCancel handler set", nullptr);
  }

 private:
  StreamHandlerListen<T> on_listen_;
  StreamHandlerCancel<T> on_cancel_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_EVENT_STREAM_HANDLER_FUNCTIONS_H_
