#pragma once
// UTF-8 well-formedness (RFC 3629: no surrogates, nothing above U+10FFFF, shortest forms only), whole or
// one sequence at a time, and the encoding of one character.

#include <cstddef>
#include <string_view>

namespace vltr {

struct Utf8Sequence {
  bool valid;
  // valid: the length of the character (1 to 4 bytes); not valid: the length of the maximal ill-formed
  // subsequence (1 to 3 bytes), the prefix of a well-formed sequence that `text` breaks off.
  std::size_t length;
};

// The sequence at the start of `text`, which must not be empty.
Utf8Sequence utf8_sequence(std::string_view text);

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD

// True when `text` is well-formed UTF-8 throughout, as a JSON text exchanged between systems must be.
bool is_utf8(std::string_view text);

// Appends the UTF-8 form of `c`, which must be a scalar value (no surrogate, nothing above U+10FFFF), to
// a container of chars: a std::string, or a WipedChars when the text may be a secret.
template <typename Chars>
void append_utf8(Chars& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace vltr
