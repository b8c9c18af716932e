/*
 * The lead byte's marker bits are masked off and six bits are taken from each continuation byte:
 * E3 80 80 gives 3 << 12, which is U+3000.
 */
#include "signer/unicode/utf8_char.h"

#include "base/utf8.h"

namespace vltr::unicode {

Utf8Char first_char(std::string_view text) {
  const vltr::Utf8Sequence sequence = vltr::utf8_sequence(text);
  if (!sequence.valid) return {U'\uFFFD', sequence.length, false};
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended where char is
  // signed.
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  switch (sequence.length) {
    case 1: return {byte(0), 1, true};
    case 2: return {(byte(0) & 0x1F) << 6 | (byte(1) & 0x3F), 2, true};
    case 3: return {(byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F), 3, true};
    default:
      return {(byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F), 4, true};
  }
}

}  // namespace vltr::unicode
