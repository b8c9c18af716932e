#include "signer/token/patterns.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr::token {
namespace {

TEST(Patterns, Identifiers) {
  const struct {
    std::string text;
    bool matches;
  } cases[] = {
      {"a", true},
      {"_", true},
      {"$", true},
      {"transfer", true},
      {"_to$9", true},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {"", false},
      {"1x", false},
      {"has-hyphen", false},
      {"has space", false},
      {"a\n", false},  // the end of the text is the end; a line break does not end a match
      {"caf\xC3\xA9", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(matches_ident(c.text), c.matches) << '"' << c.text << '"';
}

TEST(Patterns, Symbols) {
  const struct {
    std::string text;
    bool matches;
  } cases[] = {
      {"VTT", true},  {"a.b_c-1", true}, {"12345678901", true}, {"123456789012", false}, {"", false},
      {"V T", false}, {"VTT\n", false},  {"VTT$", false},       {"\xE2\x82\xAC", false},  // a currency sign is not
                                                                                          // ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(matches_symbol(c.text), c.matches) << '"' << c.text << '"';
}

}  // namespace
}  // namespace vltr::token
