#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "base/wipe.h"

namespace vltr {
namespace {

// A reference built from the definition rather than from the table of lead bytes: decode by bit
// pattern, then refuse longer-than-needed forms, surrogates and values above U+10FFFF.
bool reference_is_utf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if ((lead & 0x80) == 0) {
      length = 1, value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<std::uint8_t>(bytes[i + k]);
      if ((byte & 0xC0) != 0x80) return false;
      value = (value << 6) | (byte & 0x3F);
    }
    const std::size_t shortest = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
    if (shortest != length || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

TEST(JsonUtf8, AgreesWithTheDefinitionOnEveryShortSequence) {
  std::string bytes;
  for (std::uint32_t n = 0; n < (1u << 24); ++n) {
    bytes = {static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
    ASSERT_EQ(is_utf8(bytes), reference_is_utf8(bytes)) << std::hex << n;
    bytes.erase(0, 1);
    if ((n >> 16) == 0) {
      ASSERT_EQ(is_utf8(bytes), reference_is_utf8(bytes)) << std::hex << n;
    }
  }
}

TEST(JsonUtf8, FourByteBoundaries) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"\xF0\x90\x80\x80", true},   // U+10000
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF0\x8F\xBF\xBF", false},  // U+FFFF in four bytes
      {"\xF4\x90\x80\x80", false},  // U+110000
      {"\xF5\x80\x80\x80", false}, {"\xF0\x9F\x98", false}, {"\xF0\x9F\x98\x80\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(reference_is_utf8(c.bytes), c.valid) << c.bytes;
  }
}

// Well-formed sequences sort as their scalar values do, so encodings that are each one well-formed
// sequence and rise strictly over all 1,112,064 scalar values can only be the right ones.
TEST(Utf8Encoding, EveryScalarValueInOrder) {
  std::string previous;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    append_utf8(bytes, c);
    const std::size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    ASSERT_EQ(bytes.size(), length) << std::hex << static_cast<std::uint32_t>(c);
    const Utf8Sequence sequence = utf8_sequence(bytes);
    ASSERT_TRUE(sequence.valid && sequence.length == length) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_LT(previous, bytes) << std::hex << static_cast<std::uint32_t>(c);
    previous = std::move(bytes);
  }
}

TEST(Utf8Encoding, AppendsToAnyContainerOfChars) {
  WipedChars wiped = {'a'};
  std::string text = "a";
  for (const char32_t c : {U'\0', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
    append_utf8(wiped, c);
    append_utf8(text, c);
  }
  const std::string expected("a\0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 11);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(std::string(wiped.begin(), wiped.end()), expected);
}

}  // namespace
}  // namespace vltr
