#pragma once
// White space wherever the module trims text: the characters with the Unicode White_Space property.
// U+180E, U+200B and U+FEFF are not among them (JavaScript's trim takes U+FEFF; this module does not).

#include <string_view>

namespace vltr::unicode {

bool IsWhiteSpace(char32_t c);

// `text` without the white space at its start and end. The text is decoded as UTF-8; a byte that is not
// part of a well-formed sequence is not white space, so trimming stops at it.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace vltr::unicode
