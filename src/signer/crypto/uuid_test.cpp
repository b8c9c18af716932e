/*
 * Checks UUID generation and its text form by controlling the random bytes underneath. Fixed and
 * counting sources give exact expected texts, the system source is checked for form and
 * uniqueness, and a failing source must surface its own error. The replaced source is global, so
 * the fixture restores the system one after each test.
 */
#include "signer/crypto/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "signer/crypto/random.h"
#include "signer/testing/random_sources.h"

namespace vltr {
namespace {

using testing::failing_source;
// Byte i receives the value i, so a swapped or dropped byte shows in the text.
constexpr auto counting_source = testing::counting_source<0>;

// A RandomSource is a plain function pointer and cannot carry state, so the fill value reaches
// fill_source through this global. It must be set before the UUID is made.
std::uint8_t g_fill = 0;

Status fill_source(std::span<std::uint8_t> out) {
  for (std::uint8_t& b : out) b = g_fill;
  return {};
}

class UuidV4 : public ::testing::Test {
 protected:
  void TearDown() override { set_random_source_for_testing(nullptr); }
};

// Version 4 sets the high nibble of byte 6 to 4 and the two high bits of byte 8 to 10, whatever the
// random bytes were; the rest passes through in order.
TEST_F(UuidV4, VersionAndVariantBitsOverrideTheRandomBytes) {
  struct Case {
    RandomSource source;
    std::uint8_t fill;
    std::string text;
  };
  // With 0x5A, byte 6 keeps its low nibble and becomes 0x4A; byte 8 keeps its low six bits, 0x1A,
  // and becomes 0x9A.
  const Case cases[] = {
      {fill_source, 0x00, "00000000-0000-4000-8000-000000000000"},
      {fill_source, 0xFF, "ffffffff-ffff-4fff-bfff-ffffffffffff"},
      {fill_source, 0x5A, "5a5a5a5a-5a5a-4a5a-9a5a-5a5a5a5a5a5a"},
      {counting_source, 0, "00010203-0405-4607-8809-0a0b0c0d0e0f"},
  };
  for (const Case& c : cases) {
    g_fill = c.fill;
    set_random_source_for_testing(c.source);
    Result<vltr::Uuid> uuid = new_uuid_v4();
    ASSERT_TRUE(uuid.ok()) << uuid.error();
    EXPECT_EQ(uuid_text(uuid.value()), c.text);
  }
}

TEST_F(UuidV4, SystemRandomUuidsHaveTheTextFormAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    Result<vltr::Uuid> uuid = new_uuid_v4();
    ASSERT_TRUE(uuid.ok()) << uuid.error();
    const std::string text = uuid_text(uuid.value());
    ASSERT_EQ(text.size(), 36u) << text;
    for (std::size_t j = 0; j < text.size(); ++j) {
      if (j == 8 || j == 13 || j == 18 || j == 23) {
        EXPECT_EQ(text[j], '-') << text;
      } else {
        EXPECT_NE(std::string("0123456789abcdef").find(text[j]), std::string::npos) << text;
      }
    }
    // Character 14 is the high digit of byte 6. Character 19 is the high digit of byte 8, whose
    // top bits 10 leave only 8, 9, a or b.
    EXPECT_EQ(text[14], '4') << text;
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    // With 122 random bits in each UUID, a repeat among the 2016 pairs is too unlikely to be
    // chance.
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
}

TEST_F(UuidV4, FailingSourcePropagates) {
  set_random_source_for_testing(failing_source);
  Result<vltr::Uuid> uuid = new_uuid_v4();
  ASSERT_FALSE(uuid.ok());
  EXPECT_EQ(uuid.error(), "entropy pool gone");
}

}  // namespace
}  // namespace vltr
