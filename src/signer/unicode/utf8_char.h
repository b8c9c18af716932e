#pragma once
// Walking UTF-8 text one character at a time, as text from outside may hold any bytes.

#include <cstddef>
#include <string_view>

namespace vltr::unicode {

struct Utf8Char {
  char32_t c;          // U+FFFD for an ill-formed sequence
  std::size_t length;  // bytes taken: the character, or the maximal ill-formed part (at least 1)
  bool valid;
};

// The character at the start of `text`, which must not be empty.
Utf8Char first_char(std::string_view text);

}  // namespace vltr::unicode
