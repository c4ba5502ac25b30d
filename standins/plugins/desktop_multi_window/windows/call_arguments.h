// Reading the arguments of the UI's calls: maps of named values, as the package's Dart side
// sends them.
#ifndef FLUTTER_PLUGIN_DESKTOP_MULTI_WINDOW_CALL_ARGUMENTS_H_
#define FLUTTER_PLUGIN_DESKTOP_MULTI_WINDOW_CALL_ARGUMENTS_H_

#include <flutter/encodable_value.h>

#include <cstdint>
#include <optional>

// The value of `key` in the map `arguments`; null when there is no map or no such key.
inline const flutter::EncodableValue* ArgumentOf(const flutter::EncodableValue* arguments, const char* key) {
  const auto* map = arguments != nullptr ? std::get_if<flutter::EncodableMap>(arguments) : nullptr;
  if (map == nullptr) return nullptr;
  auto found = map->find(flutter::EncodableValue(key));
  return found != map->end() ? &found->second : nullptr;
}

// An integer of either width; nothing for anything else.
inline std::optional<int64_t> IntegerOf(const flutter::EncodableValue* value) {
  if (value == nullptr) return std::nullopt;
  if (const auto* small = std::get_if<int32_t>(value)) return *small;
  if (const auto* large = std::get_if<int64_t>(value)) return *large;
  return std::nullopt;
}

// A number, integer or not; nothing for anything else.
inline std::optional<double> NumberOf(const flutter::EncodableValue* value) {
  if (std::optional<int64_t> integer = IntegerOf(value)) return static_cast<double>(*integer);
  if (const auto* decimal = value != nullptr ? std::get_if<double>(value) : nullptr) return *decimal;
  return std::nullopt;
}

#endif  // FLUTTER_PLUGIN_DESKTOP_MULTI_WINDOW_CALL_ARGUMENTS_H_
