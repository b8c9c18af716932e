/*
 * Checks the parser and the ordering of semantic versions. One table lists texts to accept or
 * refuse, one test looks at the parsed fields, and the last compares every pair from an ascending
 * list, so a wrong order shows in both directions.
 */
#include "updater/service/semantic_version.h"

#include <gtest/gtest.h>

namespace vltr::updater {
namespace {

// Covers validity only. The two versions starting 1844674407370955161 differ in the last digit and
// sit on either side of the 64-bit limit.
TEST(SemanticVersion, Forms) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"0.1.11", true},
      {"1.2.10", true},
      {"10.20.30", true},
      {"1.2.123456", true},  // semantic, though the update check's filter refuses it
      {"18446744073709551615.0.0", true},
      {"1.0.0-alpha", true},
      {"1.0.0-alpha.1", true},
      {"1.0.0-0.3.7", true},
      {"1.0.0-x.7.z.92", true},
      {"1.0.0-alpha-a.b-c", true},
      {"1.0.0-0a", true},  // alphanumeric, so a leading zero is allowed
      {"1.0.0+20130313144700", true},
      {"1.0.0-beta+exp.sha.5114f85", true},
      {"1.0.0+21AF26D3----117B344092BD", true},
      {"1.0.0+001", true},  // build identifiers may have leading zeros
      {"", false},
      {"1", false},
      {"1.2", false},
      {"1.2.3.4", false},
      {"1..3", false},
      {"1.2.", false},
      {".1.2", false},
      {"01.2.3", false},
      {"1.02.3", false},
      {"1.2.03", false},
      {"v1.2.3", false},
      {" 1.2.3", false},
      {"1.2.3 ", false},
      {"-1.2.3", false},
      {"+1.2.3", false},
      {"1.2.3-", false},
      {"1.2.3+", false},
      {"1.2.3-01", false},
      {"1.2.3-a..b", false},
      {"1.2.3-a.", false},
      {"1.2.3-a_b", false},
      {"1.2.3+a..b", false},
      {"1.2.3+a+b", false},
      {"1.2.3-é", false},
      {"18446744073709551616.0.0", false},
      {"1.99999999999999999999.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_semantic_version(c.text).has_value(), c.valid) << c.text;
  // The explicit length of 6 keeps the zero byte in the view; through the table's const char* it
  // would be cut off and the text would pass as "1.2.3".
  EXPECT_FALSE(parse_semantic_version(std::string_view("1.2.3\0", 6)));
}

TEST(SemanticVersion, Parts) {
  // The major number is the largest that fits in 64 bits, so a narrower field or a signed
  // conversion would show.
  const auto v = parse_semantic_version("18446744073709551615.20.3-rc.1+build.7");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 18446744073709551615u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 3u);
  // The numeric identifier stays the text "1", and nothing of "build.7" appears.
  EXPECT_EQ(v->pre_release, (std::vector<std::string>{"rc", "1"}));
}

// Each version is below the next, as semver.org orders its examples.
TEST(SemanticVersion, Precedence) {
  // Strictly ascending: a new version must go in at its exact place, and two equal ones would
  // fail. The twenty-digit pre-release is beyond 64 bits and still has to rank above 10.
  const char* ascending[] = {
      "0.1.10",       "0.1.11-beta",    "0.1.11",      "0.1.12",        "0.2.0",
      "1.0.0-0",      "1.0.0-1",        "1.0.0-2",     "1.0.0-10",      "1.0.0-99999999999999999999",
      "1.0.0-a",      "1.0.0-alpha",    "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
      "1.0.0-beta.2", "1.0.0-beta.11",  "1.0.0-rc.1",  "1.0.0",         "1.0.1",
      "1.1.0",        "2.0.0",          "10.0.0",      "18446744073709551615.0.0",
  };
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    // Starts from 0 rather than i + 1, so each pair is compared both ways round and each version
    // with itself.
    for (std::size_t j = 0; j < std::size(ascending); ++j) {
      const auto a = parse_semantic_version(ascending[i]);
      const auto b = parse_semantic_version(ascending[j]);
      ASSERT_TRUE(a && b) << ascending[i] << " " << ascending[j];
      // The positions in the list give the expected result: for i = 2 and j = 5 it is less.
      EXPECT_EQ(*a <=> *b, i <=> j) << ascending[i] << " against " << ascending[j];
    }
  }
  // Build metadata takes no part.
  EXPECT_EQ(*parse_semantic_version("1.0.0+a") <=> *parse_semantic_version("1.0.0+b"), std::strong_ordering::equal);
  // A build part against none at all must be equal too, not just two different ones.
  EXPECT_EQ(*parse_semantic_version("0.1.11+x") <=> *parse_semantic_version("0.1.11"), std::strong_ordering::equal);
}

}  // namespace
}  // namespace vltr::updater
