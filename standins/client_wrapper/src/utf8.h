// UTF-8 well-formedness, as the UI's decoder checks it.
#ifndef FLUTTER_SRC_UTF8_H_
#define FLUTTER_SRC_UTF8_H_

#include <string>

namespace flutter {
namespace internal {

// True if text is well-formed UTF-8: no overlong forms, surrogates or code points
// beyond U+10FFFF.
bool IsWellFormedUtf8(const std::string& text);

// text with each maximal ill-formed subpart replaced by U+FFFD.
std::string RepairUtf8(const std::string& text);

}  // namespace internal
}  // namespace flutter

#endif  // FLUTTER_SRC_UTF8_H_
