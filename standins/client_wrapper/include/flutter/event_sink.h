// The host's end of an event stream: events, errors and the end of the stream, sent to
// the UI's listener.
#ifndef FLUTTER_CLIENT_WRAPPER_EVENT_SINK_H_
#define FLUTTER_CLIENT_WRAPPER_EVENT_SINK_H_

#include <string>

namespace flutter {

class EncodableValue;

template <typename T = EncodableValue>
class EventSink {
 public:
  EventSink() = default;
  virtual ~EventSink() = default;

  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  // Sends an event.
  void Success(const T& event) { SuccessInternal(&event); }

  // Sends the null event.
  void Success() { SuccessInternal(nullptr); }

  // Sends an error event.
  void Error(const std::string& error_code, const std::string& error_message, const T& error_details) {
    ErrorInternal(error_code, error_message, &error_details);
  }

  // Sends an error event without details.
  void Error(const std::string& error_code, const std::string& error_message = "") {
    ErrorInternal(error_code, error_message, nullptr);
  }

  // Ends the stream; nothing should be sent after it.
  void EndOfStream() { EndOfStreamInternal(); }

 protected:
  virtual void SuccessInternal(const T* event = nullptr) = 0;
  virtual void ErrorInternal(const std::string& error_code,
                             const std::string& error_message,
                             const T* error_details) = 0;
  virtual void EndOfStreamInternal() = 0;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_EVENT_SINK_H_
