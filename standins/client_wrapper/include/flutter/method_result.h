// The answer to one method call: success with an optional value, an error, or "not
// implemented". Implementations decide where the answer goes.
#ifndef FLUTTER_CLIENT_WRAPPER_METHOD_RESULT_H_
#define FLUTTER_CLIENT_WRAPPER_METHOD_RESULT_H_

#include <string>

namespace flutter {

class EncodableValue;

template <typename T = EncodableValue>
class MethodResult {
 public:
  MethodResult() = default;
  virtual ~MethodResult() = default;

  MethodResult(const MethodResult&) = delete;
  MethodResult& operator=(const MethodResult&) = delete;

  // Answers success with a value.
  void Success(const T& result) { SuccessInternal(&result); }

  // Answers success without a value (the UI sees null).
  void Success() { SuccessInternal(nullptr); }

  // Answers with an error code, a message (an empty one reaches the UI as null) and
  // details.
  void Error(const std::string& error_code,
             const std::string& error_message,
             const T& error_details) {
    ErrorInternal(error_code, error_message, &error_details);
  }

  // Answers with an error code and optional message, without details.
  void Error(const std::string& error_code, const std::string& error_message = "") {
    ErrorInternal(error_code, error_message, nullptr);
  }

  // Answers that the method is not implemented by this handler.
  void NotImplemented() { NotImplementedInternal(); }

 protected:
  // result is null for a success without a value.
  virtual void SuccessInternal(const T* result) = 0;
  // error_details is null when there are none.
  virtual void ErrorInternal(const std::string& error_code,
                             const std::string& error_message,
                             const T* error_details) = 0;
  virtual void NotImplementedInternal() = 0;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_METHOD_RESULT_H_
