// The scripted UI's values: what the UI's side of a channel sends and receives, in
// Flutter's standard message codec, and their text form in scripts and the report.
#ifndef STANDINS_FLUTTER_WINDOWS_UI_VALUE_H_
#define STANDINS_FLUTTER_WINDOWS_UI_VALUE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct UiValue;
using UiList = std::vector<UiValue>;
using UiMap = std::vector<std::pair<UiValue, UiValue>>;

// The codec's value kinds; typed lists of the codec decode into UiList.
struct UiValue {
  std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, UiList, UiMap> data;
};

// Parses the text form: null, true, false, integers (32-bit when they fit, else
// 64-bit), decimals with a point or exponent, "strings" with \" \\ \n \t escapes,
// [lists] and {key: value} maps, separated by commas. The whole text must be one value;
// on failure returns nothing and sets *error.
std::optional<UiValue> ParseUiValue(std::string_view text, std::string* error);

// The text form of a value, which ParseUiValue reads back to the same value.
std::string FormatUiValue(const UiValue& value);

// Standard message codec: the value alone, as a basic message channel sends it.
std::vector<uint8_t> EncodeMessage(const UiValue& value);

// The report's text for a plain message (of a basic message channel, or a reply to one):
// the value, "empty" for an empty message, "malformed" for anything that is not exactly
// one value.
std::string DescribeMessage(const uint8_t* data, size_t size);

// Standard method codec: a method call (name, then arguments).
std::vector<uint8_t> EncodeMethodCall(std::string_view method, const UiValue& arguments);

// Decodes a method call; nothing when the bytes are not one.
std::optional<std::pair<std::string, UiValue>> DecodeMethodCall(const uint8_t* data, size_t size);

// The report's text for a reply envelope: "success <value>", "error <code> <message>
// <details>", "notimplemented" for an empty reply, "malformed" for anything else.
std::string DescribeReplyEnvelope(const uint8_t* data, size_t size);

#endif  // STANDINS_FLUTTER_WINDOWS_UI_VALUE_H_
