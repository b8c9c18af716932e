#include "signer/tx/white_space.h"

#include <algorithm>
#include <iterator>

#include "signer/json/utf8.h"

namespace vltr {
namespace {

// The White_Space property of Unicode's PropList.txt; it has held these 25 since Unicode 6.3.
constexpr char32_t kWhiteSpace[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D,  // tab, line feed, line tabulation, form feed, carriage return
    0x0020, 0x0085, 0x00A0, 0x1680,          // space, next line, no-break space, ogham space mark
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,  // en quad .. hair space
    0x2028, 0x2029, 0x202F, 0x205F, 0x3000,  // line and paragraph separators, narrow nbsp, math space, ideographic
};
static_assert(std::size(kWhiteSpace) == 25);

// The character at the start of `text` (not empty) and its length in bytes; an ill-formed sequence
// gives U+FFFD, which is not white space, and the length of its maximal ill-formed part.
struct Decoded {
  char32_t c;
  std::size_t length;
};

Decoded decode_utf8(std::string_view text) {
  const json::Utf8Sequence sequence = json::utf8_sequence(text);
  if (!sequence.valid) return {U'\uFFFD', sequence.length};
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  switch (sequence.length) {
    case 1: return {byte(0), 1};
    case 2: return {(byte(0) & 0x1F) << 6 | (byte(1) & 0x3F), 2};
    case 3: return {(byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F), 3};
    default: return {(byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F), 4};
  }
}

}  // namespace

bool IsWhiteSpace(char32_t c) {
  return std::find(std::begin(kWhiteSpace), std::end(kWhiteSpace), c) != std::end(kWhiteSpace);
}

std::string_view TrimWhiteSpace(std::string_view text) {
  // One pass forward: a backward scan would have to find sequence starts in text that may be ill-formed.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decode_utf8(text.substr(at));
    if (!IsWhiteSpace(decoded.c)) {
      if (begin == text.size()) begin = at;
      end = at + decoded.length;
    }
    at += decoded.length;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace vltr
