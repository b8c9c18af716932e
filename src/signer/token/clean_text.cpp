#include "signer/token/clean_text.h"

#include "signer/unicode/general_category.h"
#include "signer/unicode/utf8_char.h"
#include "signer/unicode/white_space.h"

namespace vltr::token {
namespace {

// Characters of kept categories that still show as nothing, or as the mark of a broken text, and so
// could disguise one name as another.
bool is_invisible_filler(char32_t c) {
  return c == 0xFFFD || c == 0x3164 || c == 0xFFA0 || c == 0x115F || c == 0x1160;
}

bool is_kept(char32_t c) {
  if (c == U' ') return true;
  if (is_invisible_filler(c)) return false;
  const unicode::GeneralCategory category = unicode::general_category(c);
  return unicode::is_letter(category) || category == unicode::GeneralCategory::Nd ||
         unicode::is_punctuation(category) || unicode::is_symbol(category);
}

}  // namespace

std::string cleanText(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Utf8Char next = unicode::first_char(text.substr(at));
    // An ill-formed sequence reads as U+FFFD, which is never kept, so only well-formed bytes are copied.
    if (is_kept(next.c)) {
      if (out.size() + next.length > kMaxCleanTextBytes) break;
      out.append(text.substr(at, next.length));
    }
    at += next.length;
  }
  return std::string(unicode::TrimWhiteSpace(out));
}

}  // namespace vltr::token
