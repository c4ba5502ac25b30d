// The value type carried by the standard codecs: every type the UI's standard message
// codec can send or receive, and values of the application's own types for codecs that
// extend the standard one, as one variant.
#ifndef FLUTTER_CLIENT_WRAPPER_ENCODABLE_VALUE_H_
#define FLUTTER_CLIENT_WRAPPER_ENCODABLE_VALUE_H_

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

namespace flutter {

// A value of the application's own type; only a serializer that knows the type can
// encode it. Two custom values are equal only when they are the same object.
class CustomEncodableValue {
 public:
  explicit CustomEncodableValue(const std::any& value) : value_(value) {}
  ~CustomEncodableValue() = default;

  // The wrapped value, for std::any_cast.
  operator std::any&() { return value_; }
  operator const std::any&() const { return value_; }

  // The type of the wrapped value.
  const std::type_info& type() const { return value_.type(); }

  bool operator<(const CustomEncodableValue& other) const { return this < &other; }
  bool operator==(const CustomEncodableValue& other) const { return this == &other; }

 private:
  std::any value_;
};

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;

namespace internal {
// Alternatives in this order; index() is part of the ordering of map keys and of the
// layout that modules built against the wrapper share.
using EncodableValueVariant = std::variant<std::monostate,
                                           bool,
                                           int32_t,
                                           int64_t,
                                           double,
                                           std::string,
                                           std::vector<uint8_t>,
                                           std::vector<int32_t>,
                                           std::vector<int64_t>,
                                           std::vector<double>,
                                           EncodableList,
                                           EncodableMap,
                                           CustomEncodableValue,
                                           std::vector<float>>;
}  // namespace internal

class EncodableValue : public internal::EncodableValueVariant {
 public:
  using super = internal::EncodableValueVariant;
  using super::super;
  using super::operator=;

  // The null value.
  EncodableValue() = default;

  // A string; without this a string literal would silently become a bool.
  explicit EncodableValue(const char* string) : super(std::string(string)) {}
  EncodableValue& operator=(const char* string) {
    super::operator=(std::string(string));
    return *this;
  }

  // True for the null value.
  bool IsNull() const { return std::holds_alternative<std::monostate>(*this); }

  // The value of either integer alternative, widened to 64 bits. The UI sends an
  // integer as int32 when it fits and as int64 otherwise, so callers that want "an
  // integer" should read it through this. Returns 0 for any other alternative.
  int64_t LongValue() const;

  // Total order used for map keys: first by alternative, then by value. Floating-point
  // NaNs order after every number and equal to each other, so a map never loses its
  // ordering invariant to a NaN key.
  friend bool operator<(const EncodableValue& lhs, const EncodableValue& rhs);
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_ENCODABLE_VALUE_H_
