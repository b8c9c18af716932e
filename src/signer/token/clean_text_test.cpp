#include "signer/token/clean_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr::token {
namespace {

TEST(CleanText, KeepsVisibleCharactersOnly) {
  const struct {
    std::string text;
    std::string cleaned;
  } cases[] = {
      {"VltrTestToken", "VltrTestToken"},
      {"Good \u202Eevil", "Good evil"},        // right-to-left override (format)
      {"Zero\u200Bwidth", "Zerowidth"},        // zero-width space (format)
      {"Han\u3164gul", "Hangul"},              // Hangul filler (a letter that shows as nothing)
      {"\uFFA0\u115F\u1160x", "x"},            // the other fillers
      {"a\uFFFDb", "ab"},                      // a replacement character as text
      {"a\xFF\xC3z", "az"},                    // bytes that are not UTF-8
      {"line\nbreak\ttab", "linebreaktab"},    // controls
      {"no\u00A0break\u2003em", "nobreakem"},  // spaces other than U+0020
      {"e\u0301", "e"},                        // combining mark
      {"x\u00B2\u2163", "x"},                  // other numbers: superscript two, Roman numeral four
      {"\uE000private", "private"},            // private use
      {"\u0378unassigned", "unassigned"},
      {"$1.5 (Gold) \u20AC\u00A9 \u300C\u300D", "$1.5 (Gold) \u20AC\u00A9 \u300C\u300D"},  // symbols, punctuation
      {"\u0661\u0662 \u0410\u0411 \u4E2D", "\u0661\u0662 \u0410\u0411 \u4E2D"},  // other scripts' digits, letters
      {"  padded  ", "padded"},
      {" \t\n\r\x01 ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanText(c.text), c.cleaned) << '"' << c.text << '"';
}

TEST(CleanText, StopsBeforeTheCharacterThatWouldPassThirtyTwoBytes) {
  const std::string letters31(31, 'a');
  const struct {
    std::string text;
    std::string cleaned;
  } cases[] = {
      {std::string(40, 'n'), std::string(32, 'n')},
      {letters31 + "\u20AC" + "bbb", letters31},                                 // a 3-byte character would reach 34
      {letters31 + "\u200B" + "bbb", letters31 + "b"},                           // dropped characters take no room
      {std::string(29, 'a') + "\u20AC" + "b", std::string(29, 'a') + "\u20AC"},  // exactly 32
      {std::string(31, 'a') + " " + "b", letters31},                             // the cut leaves a blank, then trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cleanText(c.text), c.cleaned) << '"' << c.text << '"';
    EXPECT_LE(cleanText(c.text).size(), kMaxCleanTextBytes);
  }
}

}  // namespace
}  // namespace vltr::token
