#include "signer/api/phrase_text.h"

#include <gtest/gtest.h>

#include "signer/api/secret_text.h"

namespace vltr::api {
namespace {

TEST(NormalisePhrase, LowerCasesAndJoinsWordsBySingleSpaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"absorb aback", "absorb aback"},
      {"ABSORB Aback", "absorb aback"},
      {" \t absorb\r\n\n aback \xE3\x80\x80", "absorb aback"},  // ideographic space around
      {"absorb\xC2\x85"
       "aback",
       "absorb aback"},  // NEL separates
      {"absorb\xE2\x80\x8B"
       "aback",
       "absorb\xE2\x80\x8B"
       "aback"},  // a zero-width space does not
      {"L\xC4\xB0ST \xE2\x84\xAA"
       "EY",
       "list key"},                      // U+0130 and the Kelvin sign
      {"\xC3\x84pfel", "\xC3\x84pfel"},  // nothing else needs mapping
      {"", ""},
      {" \n\t", ""},
  };
  for (const auto& [typed, expected] : cases) EXPECT_EQ(view_of(NormalisePhrase(typed)), expected) << typed;
}

}  // namespace
}  // namespace vltr::api
