#include "signer/unicode/white_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vltr::unicode {
namespace {

TEST(WhiteSpace, ExactlyTheTwentyFiveCodePointsOfTheProperty) {
  const std::vector<char32_t> expected = {0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
                                          0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                          0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  std::vector<char32_t> found;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (IsWhiteSpace(c)) found.push_back(c);
  }
  EXPECT_EQ(found, expected);
}

TEST(WhiteSpace, NearMissesAreNotWhiteSpace) {
  // U+180E lost the property in Unicode 6.3; U+200B and U+FEFF never had it (JavaScript's trim takes
  // U+FEFF); U+001C..U+001F are white space to some libraries but not to Unicode.
  for (char32_t c : {U'\u180E', U'\u200B', U'\uFEFF', U'\x1C', U'\x1D', U'\x1E', U'\x1F', U'\0', U'\u00AD'}) {
    EXPECT_FALSE(IsWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(WhiteSpace, TrimsBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" ", ""},
      {" \t\n\v\f\r", ""},
      {"a", "a"},
      {"  a b  ", "a b"},
      {"\tQ12\r\n", "Q12"},
      {"\u3000\u00A0x\u2028\u2029", "x"},
      {"\u0085\u1680\u2000\u200A\u202F\u205Fx\u0085", "x"},
      {"\uFEFFx\uFEFF", "\uFEFFx\uFEFF"},    // the byte-order mark stays
      {"\u180Ex\u200B", "\u180Ex\u200B"},    // so do the near misses
      {"a\u3000\u3000b", "a\u3000\u3000b"},  // inner white space stays
      {std::string("\0 x", 3), std::string("\0 x", 3)},
      // Bytes that are not well-formed UTF-8 are not white space: trimming stops at them.
      {" \xFF ", "\xFF"},
      {" \xE3\x80 ", "\xE3\x80"},            // U+3000 cut short
      {"\xC2 x", "\xC2 x"},                  // a lead byte without its continuation
      {"x \x85", "x \x85"},                  // the continuation byte of U+0085 alone
      {"\xE0\x80\xA0 x", "\xE0\x80\xA0 x"},  // an overlong space
  };
  for (const Case& c : cases) EXPECT_EQ(TrimWhiteSpace(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(WhiteSpace, TrimIsLinearOnLongPadding) {
  const std::string padding(1 << 20, ' ');
  const std::string text = padding + "\u3000core\u3000" + padding;
  EXPECT_EQ(TrimWhiteSpace(text), "core");
}

}  // namespace
}  // namespace vltr::unicode
