#include "ui_value.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Nesting deeper than this is refused by the parser and the decoder alike.
constexpr int kMaxDepth = 64;

// These numbers are the type bytes of the wire format shared with the host, so they must not
// change. CodecWriter has no use for kLargeInt and the typed lists; CodecReader accepts them and
// turns them into plain strings and lists.
enum CodecType : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kLargeInt = 5,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

// ---- Text form ----

class TextParser {
 public:
  // Keeps a view, not a copy: the text must outlive the parser.
  explicit TextParser(std::string_view text) : text_(text) {}

  std::optional<UiValue> ParseAll(std::string* error) {
    std::optional<UiValue> value = ParseValue(0);
    SkipSpace();
    // A value must fill the text up to trailing spaces: "1 2" parses the 1 and is then refused.
    if (value && position_ != text_.size()) {
      Fail("unexpected text after the value");
      value.reset();
    }
    // The column is where the parser stopped, counted from 1 within this text and not within the
    // script line. "[1 2]" stops at the 2 and gives "expected , or ] at column 4".
    if (!value && error != nullptr) {
      *error = error_ + " at column " + std::to_string(position_ + 1);
    }
    return value;
  }

 private:
  void SkipSpace() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) {
      ++position_;
    }
  }

  bool Consume(char c) {
    SkipSpace();
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }

  void Fail(const std::string& message) {
    // The first message is kept, being the one closest to the cause.
    if (error_.empty()) {
      error_ = message;
    }
  }

  bool ConsumeWord(std::string_view word) {
    if (text_.substr(position_, word.size()) == word) {
      size_t end = position_ + word.size();
      // A letter or digit right after the word means a longer word, so "nullable" is not read as
      // null, while "null]" is.
      if (end == text_.size() || !std::isalnum(static_cast<unsigned char>(text_[end]))) {
        position_ = end;
        return true;
      }
    }
    return false;
  }

  std::optional<UiValue> ParseValue(int depth) {
    // The outermost value has depth 0, so 65 lists inside each other still parse and a value one
    // level further in is refused. The limit keeps the recursion from using up the stack.
    if (depth > kMaxDepth) {
      Fail("nested too deeply");
      return std::nullopt;
    }
    SkipSpace();
    if (position_ >= text_.size()) {
      Fail("a value is missing");
      return std::nullopt;
    }
    char c = text_[position_];
    if (c == '"') {
      return ParseString();
    }
    if (c == '[') {
      return ParseList(depth);
    }
    if (c == '{') {
      return ParseMap(depth);
    }
    if (c == '-' || c == '+' || (c >= '0' && c <= '9')) {
      return ParseNumber();
    }
    if (ConsumeWord("null")) {
      return UiValue{};
    }
    if (ConsumeWord("true")) {
      return UiValue{true};
    }
    if (ConsumeWord("false")) {
      return UiValue{false};
    }
    Fail("not a value");
    return std::nullopt;
  }

  std::optional<UiValue> ParseString() {
    // Steps over the opening quote that ParseValue has seen but not consumed.
    ++position_;
    std::string result;
    while (position_ < text_.size()) {
      char c = text_[position_++];
      if (c == '"') {
        return UiValue{std::move(result)};
      }
      if (c == '\\') {
        if (position_ >= text_.size()) {
          break;
        }
        char escaped = text_[position_++];
        switch (escaped) {
          case 'n':
            result.push_back('\n');
            break;
          case 't':
            result.push_back('\t');
            break;
          case '"':
          case '\\':
            result.push_back(escaped);
            break;
          default:
            Fail("unknown escape");
            return std::nullopt;
        }
      } else {
        // Other bytes are copied unchanged, so UTF-8 text passes through as it is.
        result.push_back(c);
      }
    }
    Fail("unterminated string");
    return std::nullopt;
  }

  std::optional<UiValue> ParseNumber() {
    size_t start = position_;
    if (text_[position_] == '-' || text_[position_] == '+') {
      ++position_;
    }
    bool is_decimal = false;
    while (position_ < text_.size()) {
      char c = text_[position_];
      if (c >= '0' && c <= '9') {
        // This loop only finds where the number ends and whether it is a decimal. A sign belongs
        // to it just after an exponent letter: "1e-5" is taken whole, while "1-5" ends before the
        // minus. Malformed numbers such as "1.2.3" are left for the conversion below to refuse.
        ++position_;
      } else if (c == '.' || c == 'e' || c == 'E' ||
                 ((c == '-' || c == '+') && (text_[position_ - 1] == 'e' || text_[position_ - 1] == 'E'))) {
        is_decimal = true;
        ++position_;
      } else {
        break;
      }
    }
    std::string number(text_.substr(start, position_ - start));
    char* end = nullptr;
    errno = 0;
    if (is_decimal) {
      double value = std::strtod(number.c_str(), &end);
      // The conversion must use up the whole text: "1e" stops at the e and fails. ERANGE refuses
      // values outside the range of a double.
      if (*end != '\0' || errno == ERANGE) {
        Fail("not a number");
        return std::nullopt;
      }
      return UiValue{value};
    }
    long long value = std::strtoll(number.c_str(), &end, 10);
    if (*end != '\0' || end == number.c_str() || errno == ERANGE) {
      Fail("not an integer in 64 bits");
      return std::nullopt;
    }
    // The smallest fitting width is chosen, which decides the type byte on the wire: 2147483647
    // becomes an int32_t and 2147483648 an int64_t.
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
      return UiValue{static_cast<int32_t>(value)};
    }
    return UiValue{static_cast<int64_t>(value)};
  }

  std::optional<UiValue> ParseList(int depth) {
    ++position_;
    UiList list;
    // An empty list is handled before the loop, because the loop expects an element after each
    // comma. This also refuses a trailing comma: "[1,]" fails at the bracket.
    if (Consume(']')) {
      return UiValue{std::move(list)};
    }
    do {
      std::optional<UiValue> element = ParseValue(depth + 1);
      if (!element) {
        return std::nullopt;
      }
      list.push_back(std::move(*element));
    } while (Consume(','));
    if (!Consume(']')) {
      Fail("expected , or ]");
      return std::nullopt;
    }
    return UiValue{std::move(list)};
  }

  std::optional<UiValue> ParseMap(int depth) {
    ++position_;
    UiMap map;
    if (Consume('}')) {
      return UiValue{std::move(map)};
    }
    do {
      // A key may be any value, not just a string.
      std::optional<UiValue> key = ParseValue(depth + 1);
      if (!key) {
        return std::nullopt;
      }
      if (!Consume(':')) {
        Fail("expected :");
        return std::nullopt;
      }
      std::optional<UiValue> value = ParseValue(depth + 1);
      if (!value) {
        return std::nullopt;
      }
      // Pairs are appended without a lookup, so duplicate keys stay and the order is that of the
      // text.
      map.emplace_back(std::move(*key), std::move(*value));
    } while (Consume(','));
    if (!Consume('}')) {
      Fail("expected , or }");
      return std::nullopt;
    }
    return UiValue{std::move(map)};
  }

  std::string_view text_;
  size_t position_ = 0;
  std::string error_;
};

void AppendFormatted(const UiValue& value, std::string& out);

// Undoes what ParseString reads. Escaping the newline also keeps it from breaking a report line in
// two.
void AppendQuoted(const std::string& text, std::string& out) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back('"');
}

void AppendDouble(double value, std::string& out) {
  char buffer[40];
  // Seventeen significant digits are enough to get the same double back, at the price of forms
  // like 0.10000000000000001 for 0.1.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  out += buffer;
  // Keep the decimal recognisable as one when read back.
  if (std::strpbrk(buffer, ".eEn") == nullptr) {
    // Without this, 3.0 would print as "3" and be read back as an integer. "1e+20" is left alone
    // for its e, and "nan" and "inf" for their n.
    out += ".0";
  }
}

void AppendFormatted(const UiValue& value, std::string& out) {
  struct Visitor {
    std::string& out;
    void operator()(std::monostate) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    // Both integer widths print alike, so the text does not show which one arrived.
    void operator()(int32_t i) { out += std::to_string(i); }
    void operator()(int64_t i) { out += std::to_string(i); }
    void operator()(double d) { AppendDouble(d, out); }
    void operator()(const std::string& s) { AppendQuoted(s, out); }
    void operator()(const UiList& list) {
      out.push_back('[');
      for (size_t i = 0; i < list.size(); ++i) {
        if (i != 0) {
          out += ", ";
        }
        AppendFormatted(list[i], out);
      }
      out.push_back(']');
    }
    void operator()(const UiMap& map) {
      out.push_back('{');
      for (size_t i = 0; i < map.size(); ++i) {
        if (i != 0) {
          out += ", ";
        }
        AppendFormatted(map[i].first, out);
        out += ": ";
        AppendFormatted(map[i].second, out);
      }
      out.push_back('}');
    }
  };
  std::visit(Visitor{out}, value.data);
}

// ---- Standard codec ----

class CodecWriter {
 public:
  void WriteByte(uint8_t byte) { bytes_.push_back(byte); }

  // Sizes below 254 take one byte; 254 and 255 are markers for a 16-bit or 32-bit size that
  // follows. A size of 300 is written as 254 and two more bytes, 253 as the single byte 253.
  void WriteSize(size_t size) {
    if (size < 254) {
      WriteByte(static_cast<uint8_t>(size));
    } else if (size <= 0xffff) {
      WriteByte(254);
      WriteRaw(static_cast<uint16_t>(size));
    } else {
      WriteByte(255);
      WriteRaw(static_cast<uint32_t>(size));
    }
  }

  template <typename T>
  void WriteRaw(T value) {
    uint8_t raw[sizeof(T)];
    // Copies the value in the machine's own byte order, which is little-endian on Windows.
    std::memcpy(raw, &value, sizeof(T));
    bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
  }

  void AlignTo(size_t alignment) {
    // Padding counts from the start of the whole message, not of the value, so the reader must
    // begin at the same place to find the same padding.
    while (bytes_.size() % alignment != 0) {
      WriteByte(0);
    }
  }

  void WriteValue(const UiValue& value) {
    struct Visitor {
      CodecWriter& writer;
      void operator()(std::monostate) { writer.WriteByte(kNull); }
      void operator()(bool b) { writer.WriteByte(b ? kTrue : kFalse); }
      void operator()(int32_t i) {
        writer.WriteByte(kInt32);
        writer.WriteRaw(i);
      }
      void operator()(int64_t i) {
        writer.WriteByte(kInt64);
        writer.WriteRaw(i);
      }
      void operator()(double d) {
        writer.WriteByte(kFloat64);
        // As the whole message, a double has its type byte at 0, seven padding bytes up to 7 and
        // its eight bytes from 8, 16 in total.
        writer.AlignTo(8);
        writer.WriteRaw(d);
      }
      void operator()(const std::string& s) {
        writer.WriteByte(kString);
        writer.WriteSize(s.size());
        writer.bytes_.insert(writer.bytes_.end(), s.begin(), s.end());
      }
      void operator()(const UiList& list) {
        writer.WriteByte(kList);
        writer.WriteSize(list.size());
        for (const UiValue& element : list) {
          writer.WriteValue(element);
        }
      }
      void operator()(const UiMap& map) {
        writer.WriteByte(kMap);
        writer.WriteSize(map.size());
        for (const auto& [key, element] : map) {
          writer.WriteValue(key);
          writer.WriteValue(element);
        }
      }
    };
    std::visit(Visitor{*this}, value.data);
  }

  // Moves the buffer out, so this is the last call on a writer.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads from a buffer it does not own. position_ never passes size_, so size_ - position_ cannot
// wrap around; the checks compare against that difference instead of adding to position_, which
// could overflow.
class CodecReader {
 public:
  CodecReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return position_ == size_; }

  std::optional<uint8_t> ReadByte() {
    if (position_ >= size_) {
      return std::nullopt;
    }
    return data_[position_++];
  }

  template <typename T>
  std::optional<T> ReadRaw() {
    if (size_ - position_ < sizeof(T)) {
      return std::nullopt;
    }
    T value;
    // Copying the bytes avoids a read through a misaligned pointer, since values other than
    // doubles and typed lists follow without padding.
    std::memcpy(&value, data_ + position_, sizeof(T));
    position_ += sizeof(T);
    return value;
  }

  std::optional<size_t> ReadSize() {
    std::optional<uint8_t> first = ReadByte();
    if (!first) {
      return std::nullopt;
    }
    if (*first < 254) {
      return *first;
    }
    if (*first == 254) {
      std::optional<uint16_t> size = ReadRaw<uint16_t>();
      return size ? std::optional<size_t>(*size) : std::nullopt;
    }
    std::optional<uint32_t> size = ReadRaw<uint32_t>();
    return size ? std::optional<size_t>(*size) : std::nullopt;
  }

  bool AlignTo(size_t alignment) {
    // At position 9 with alignment 8 this gives 7 and leads to 16; at position 16 the outer
    // remainder turns 8 into 0. The padding bytes are skipped without being looked at.
    size_t padding = (alignment - position_ % alignment) % alignment;
    if (size_ - position_ < padding) {
      return false;
    }
    position_ += padding;
    return true;
  }

  std::optional<std::string> ReadBytesAsString() {
    std::optional<size_t> size = ReadSize();
    if (!size || size_ - position_ < *size) {
      return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(data_ + position_), *size);
    position_ += *size;
    return text;
  }

  template <typename T>
  std::optional<UiValue> ReadTypedList() {
    std::optional<size_t> count = ReadSize();
    // The order matters: the padding lies between the count and the elements, so the space is
    // measured after it. Dividing the space instead of multiplying the count avoids an overflow.
    if (!count || !AlignTo(sizeof(T)) || (size_ - position_) / sizeof(T) < *count) {
      return std::nullopt;
    }
    UiList list;
    list.reserve(*count);
    for (size_t i = 0; i < *count; ++i) {
      // The check above has made sure that each element is there, so the optional can be read
      // without a test.
      T element = *ReadRaw<T>();
      if constexpr (std::is_same_v<T, uint8_t>) {
        // UiValue has no byte or float type, so bytes widen to int32_t and floats to double.
        list.push_back(UiValue{static_cast<int32_t>(element)});
      } else if constexpr (std::is_same_v<T, float>) {
        list.push_back(UiValue{static_cast<double>(element)});
      } else {
        list.push_back(UiValue{element});
      }
    }
    return UiValue{std::move(list)};
  }

  std::optional<UiValue> ReadValue(int depth) {
    if (depth > kMaxDepth) {
      return std::nullopt;
    }
    std::optional<uint8_t> type = ReadByte();
    if (!type) {
      return std::nullopt;
    }
    switch (*type) {
      case kNull:
        return UiValue{};
      case kTrue:
        return UiValue{true};
      case kFalse:
        return UiValue{false};
      case kInt32: {
        std::optional<int32_t> value = ReadRaw<int32_t>();
        return value ? std::optional<UiValue>(UiValue{*value}) : std::nullopt;
      }
      case kInt64: {
        std::optional<int64_t> value = ReadRaw<int64_t>();
        return value ? std::optional<UiValue>(UiValue{*value}) : std::nullopt;
      }
      // A large integer travels as text with a size in front, so it is read like a string and
      // later prints in quotes.
      case kLargeInt:
      case kString: {
        std::optional<std::string> text = ReadBytesAsString();
        return text ? std::optional<UiValue>(UiValue{std::move(*text)}) : std::nullopt;
      }
      case kFloat64: {
        if (!AlignTo(8)) {
          return std::nullopt;
        }
        std::optional<double> value = ReadRaw<double>();
        return value ? std::optional<UiValue>(UiValue{*value}) : std::nullopt;
      }
      case kUint8List:
        return ReadTypedList<uint8_t>();
      case kInt32List:
        return ReadTypedList<int32_t>();
      case kInt64List:
        return ReadTypedList<int64_t>();
      case kFloat64List:
        return ReadTypedList<double>();
      case kFloat32List:
        return ReadTypedList<float>();
      case kList: {
        std::optional<size_t> count = ReadSize();
        // Every element takes at least one byte, which bounds what a hostile count reserves.
        if (!count || *count > size_ - position_) {
          return std::nullopt;
        }
        UiList list;
        list.reserve(*count);
        for (size_t i = 0; i < *count; ++i) {
          std::optional<UiValue> element = ReadValue(depth + 1);
          if (!element) {
            return std::nullopt;
          }
          list.push_back(std::move(*element));
        }
        return UiValue{std::move(list)};
      }
      case kMap: {
        std::optional<size_t> count = ReadSize();
        // A pair takes at least two bytes, one type byte each for key and value, which bounds the
        // reservation below: with 10 bytes left a count of 6 is refused.
        if (!count || *count > (size_ - position_) / 2) {
          return std::nullopt;
        }
        UiMap map;
        map.reserve(*count);
        for (size_t i = 0; i < *count; ++i) {
          std::optional<UiValue> key = ReadValue(depth + 1);
          // The value is read only when the key was, so one test covers both.
          std::optional<UiValue> element = key ? ReadValue(depth + 1) : std::nullopt;
          if (!element) {
            return std::nullopt;
          }
          map.emplace_back(std::move(*key), std::move(*element));
        }
        return UiValue{std::move(map)};
      }
      // An unknown type has no known length, so reading cannot go on past it.
      default:
        return std::nullopt;
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace

std::optional<UiValue> ParseUiValue(std::string_view text, std::string* error) {
  return TextParser(text).ParseAll(error);
}

std::string FormatUiValue(const UiValue& value) {
  std::string out;
  AppendFormatted(value, out);
  return out;
}

std::vector<uint8_t> EncodeMessage(const UiValue& value) {
  CodecWriter writer;
  writer.WriteValue(value);
  return writer.Take();
}

std::string DescribeMessage(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) {
    return "empty";
  }
  CodecReader reader(data, size);
  std::optional<UiValue> value = reader.ReadValue(0);
  return value && reader.AtEnd() ? FormatUiValue(*value) : "malformed";
}

// A method call is two values back to back with no envelope: "show" with null arguments becomes
// the bytes 7, 4, the four letters and 0.
std::vector<uint8_t> EncodeMethodCall(std::string_view method, const UiValue& arguments) {
  CodecWriter writer;
  writer.WriteValue(UiValue{std::string(method)});
  writer.WriteValue(arguments);
  return writer.Take();
}

std::optional<std::pair<std::string, UiValue>> DecodeMethodCall(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) {
    return std::nullopt;
  }
  CodecReader reader(data, size);
  std::optional<UiValue> method = reader.ReadValue(0);
  std::optional<UiValue> arguments = method ? reader.ReadValue(0) : std::nullopt;
  // The arguments must be present even when they are null. They are empty when the method could
  // not be read, so testing them first makes method safe to dereference.
  if (!arguments || !reader.AtEnd() || !std::holds_alternative<std::string>(method->data)) {
    return std::nullopt;
  }
  return std::make_pair(std::get<std::string>(method->data), std::move(*arguments));
}

// No data at all means that the method is not implemented. Otherwise the first byte is 0 for
// success, followed by one value, or 1 for an error, followed by a code, a message and details.
std::string DescribeReplyEnvelope(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) {
    return "notimplemented";
  }
  CodecReader reader(data, size);
  // Read through the reader, so this byte counts towards the alignment of the doubles after it.
  std::optional<uint8_t> kind = reader.ReadByte();
  if (kind == 0) {
    std::optional<UiValue> value = reader.ReadValue(0);
    if (value && reader.AtEnd()) {
      return "success " + FormatUiValue(*value);
    }
  } else if (kind == 1) {
    std::optional<UiValue> code = reader.ReadValue(0);
    std::optional<UiValue> message = code ? reader.ReadValue(0) : std::nullopt;
    std::optional<UiValue> details = message ? reader.ReadValue(0) : std::nullopt;
    // A stack trace may follow the details; the report leaves it out.
    if (details && (reader.AtEnd() || reader.ReadValue(0)) && reader.AtEnd()) {
      return "error " + FormatUiValue(*code) + " " + FormatUiValue(*message) + " " + FormatUiValue(*details);
    }
  }
  return "malformed";
}
