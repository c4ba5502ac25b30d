// One method call on a method channel: a method name and its arguments.
#ifndef FLUTTER_CLIENT_WRAPPER_METHOD_CALL_H_
#define FLUTTER_CLIENT_WRAPPER_METHOD_CALL_H_

#include <memory>
#include <string>
#include <utility>

namespace flutter {

class EncodableValue;

template <typename T = EncodableValue>
class MethodCall {
 public:
  // Takes the arguments; a null pointer stands for "no arguments".
  MethodCall(const std::string& method_name, std::unique_ptr<T> arguments)
      : method_name_(method_name), arguments_(std::move(arguments)) {}

  MethodCall(const MethodCall&) = delete;
  MethodCall& operator=(const MethodCall&) = delete;

  // The name of the method being called.
  const std::string& method_name() const { return method_name_; }

  // The arguments; calls decoded by a codec always carry them (the null value when the
  // caller passed none).
  const T* arguments() const { return arguments_.get(); }

 private:
  std::string method_name_;
  std::unique_ptr<T> arguments_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_METHOD_CALL_H_
