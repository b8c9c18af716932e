#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vltr {
namespace {

TEST(Ascii, LowersOnlyTheLettersAToZ) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const char expected = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : c;
    EXPECT_EQ(ascii_lower(c), expected) << byte;
  }
}

TEST(Ascii, EqualIgnoringCase) {
  using namespace std::literals;
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"urn:uuid:", "URN:UUID:", true},
      {"Crypto", "cRYPTO", true},
      {"crypto", "crypt", false},
      {"urn:uuid:", "urn\x1Auuid:", false},  // 0x1A is ':' (0x3A) less 0x20, not its other case
      {"@", "`", false},                     // the neighbours of A and Z differ by 0x20 too
      {"[", "{", false},
      {"\xC3\x89", "\xC3\xA9", false},  // É and é: UTF-8 bytes stay themselves
      {"a\0b"sv, "A\0B"sv, true},
      {"a\0b"sv, "A\0C"sv, false},
  };
  for (const auto& c : cases) EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Ascii, HexValueOfEveryByte) {
  constexpr std::string_view lower = "0123456789abcdef", upper = "0123456789ABCDEF";
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const std::size_t at = lower.find(c) != std::string_view::npos ? lower.find(c) : upper.find(c);
    EXPECT_EQ(hex_value(c), at == std::string_view::npos ? -1 : static_cast<int>(at)) << byte;
  }
}

}  // namespace
}  // namespace vltr
