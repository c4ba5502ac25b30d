/*
 * Checks and repairs UTF-8 by walking the text one sequence at a time. SequenceLength judges the
 * bytes at a position, and both public functions advance by its answer: IsWellFormedUtf8 stops at
 * the first bad spot, while RepairUtf8 replaces it and goes on.
 */
#include "utf8.h"

#include <cstddef>

namespace flutter {
namespace internal {
namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence at text[start], or 0 with *ill_formed set to the
// length of the maximal ill-formed subpart there (at least 1).
size_t SequenceLength(const std::string& text, size_t start, size_t* ill_formed) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(start);
  if (lead < 0x80) return 1;
  size_t length;
  // Only the second byte's range depends on the lead. E0 80 80 is refused as overlong since E0
  // needs at least A0 next, and ED A0 80 as a surrogate since ED allows at most 9F.
  unsigned char second_low = 0x80, second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    *ill_formed = 1;
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    size_t at = start + i;
    unsigned char low = i == 1 ? second_low : 0x80;
    unsigned char high = i == 1 ? second_high : 0xBF;
    if (at >= text.size() || byte(at) < low || byte(at) > high) {
      *ill_formed = i;
      return 0;
    }
  }
  return length;
}

}  // namespace

bool IsWellFormedUtf8(const std::string& text) {
  size_t ill_formed = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = SequenceLength(text, i, &ill_formed);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string RepairUtf8(const std::string& text) {
  std::string repaired;
  repaired.reserve(text.size());
  size_t ill_formed = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = SequenceLength(text, i, &ill_formed);
    if (length == 0) {
      repaired += kReplacementCharacter;
      // ill_formed is at least 1, so the loop moves on even over a stray byte.
      i += ill_formed;
    } else {
      repaired.append(text, i, length);
      i += length;
    }
  }
  return repaired;
}

}  // namespace internal
}  // namespace flutter
