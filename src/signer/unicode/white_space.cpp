#include "signer/unicode/white_space.h"

#include <algorithm>

#include "signer/unicode/unicode_tables.h"
#include "signer/unicode/utf8_char.h"

namespace vltr::unicode {

bool IsWhiteSpace(char32_t c) {
  return std::binary_search(kWhiteSpace, kWhiteSpace + kWhiteSpaceCount, c);
}

std::string_view TrimWhiteSpace(std::string_view text) {
  // One pass forward: a backward scan would have to find sequence starts in text that may be ill-formed.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char next = first_char(text.substr(at));
    if (!IsWhiteSpace(next.c)) {
      if (begin == text.size()) begin = at;
      end = at + next.length;
    }
    at += next.length;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace vltr::unicode
