/*
 * Orders EncodableValue so that it can serve as a key in sorted containers, and widens its
 * integers. The comparison goes by alternative first and content second, and calls itself for
 * values nested in lists and maps. Floating-point content takes its own path, because the built-in
 * < is no strict weak ordering once a NaN appears.
 */
#include "flutter/encodable_value.h"

#include <algorithm>
#include <cmath>

namespace flutter {
namespace {

// NaN comes after every number and is equivalent to another NaN.
template <typename Number>
bool NumberLess(Number lhs, Number rhs) {
  if (std::isnan(lhs)) return false;
  if (std::isnan(rhs)) return true;
  return lhs < rhs;
}

template <typename Number>
bool NumberListLess(const std::vector<Number>& lhs, const std::vector<Number>& rhs) {
  return std::lexicographical_compare(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(),
                                      NumberLess<Number>);
}

// The first differing entry decides, by key and then by value; a map that is a prefix of the other
// is less.
bool MapLess(const EncodableMap& lhs, const EncodableMap& rhs) {
  return std::lexicographical_compare(
      lhs.begin(), lhs.end(), rhs.begin(), rhs.end(),
      [](const EncodableMap::value_type& a, const EncodableMap::value_type& b) {
        if (a.first < b.first) return true;
        if (b.first < a.first) return false;
        return a.second < b.second;
      });
}

}  // namespace

int64_t EncodableValue::LongValue() const {
  if (const auto* value = std::get_if<int32_t>(this)) return *value;
  if (const auto* value = std::get_if<int64_t>(this)) return *value;
  return 0;
}

bool operator<(const EncodableValue& lhs, const EncodableValue& rhs) {
  // An int32 5 and an int64 5 are therefore different keys.
  if (lhs.index() != rhs.index()) return lhs.index() < rhs.index();
  if (const auto* value = std::get_if<double>(&lhs)) return NumberLess(*value, std::get<double>(rhs));
  if (const auto* value = std::get_if<std::vector<double>>(&lhs)) {
    return NumberListLess(*value, std::get<std::vector<double>>(rhs));
  }
  if (const auto* value = std::get_if<std::vector<float>>(&lhs)) {
    return NumberListLess(*value, std::get<std::vector<float>>(rhs));
  }
  if (const auto* value = std::get_if<EncodableList>(&lhs)) {
    const auto& other = std::get<EncodableList>(rhs);
    return std::lexicographical_compare(value->begin(), value->end(), other.begin(), other.end());
  }
  if (const auto* value = std::get_if<EncodableMap>(&lhs)) return MapLess(*value, std::get<EncodableMap>(rhs));
  // The casts select the variant's own comparison; without them this operator would call itself
  // endlessly.
  return static_cast<const EncodableValue::super&>(lhs) < static_cast<const EncodableValue::super&>(rhs);
}

}  // namespace flutter
