#pragma once
// UTF-8 well-formedness (RFC 3629: no surrogates, nothing above U+10FFFF, shortest forms only), whole or
// one sequence at a time.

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

}  // namespace vltr
