/*
 * Checks the 512-bit integer through its public operations: decimal text, big-endian bytes,
 * negation, addition with carry, ordering and single bits. Operands are built from one another,
 * above all the negation of one, which wraps to 2^512 - 1 and so sets every bit.
 */
#include "signer/abi/uint512.h"

#include <gtest/gtest.h>

namespace vltr::abi {
namespace {

// Decimal texts computed independently (by an arbitrary-precision calculator).
constexpr const char* kTwoTo512Minus1 =
    "13407807929942597099574024998205846127479365820592393377723561443721764030073546976801874298166903427690031858186"
    "486050853753882811946569946433649006084095";
constexpr const char* kTwoTo300 =
    "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376";

TEST(Uint512, DecimalText) {
  EXPECT_EQ(Uint512{}.to_decimal(), "0");
  EXPECT_EQ(Uint512::from_u64(UINT64_MAX).to_decimal(), "18446744073709551615");
  EXPECT_EQ(Uint512::bit(300).to_decimal(), kTwoTo300);
  EXPECT_EQ(Uint512::from_u64(1).negated().to_decimal(), kTwoTo512Minus1);
}

TEST(Uint512, BigEndianRoundTripAndTwosComplement) {
  Word w{};
  // Seven is odd, so these bytes all differ modulo 256, and a swapped byte or limb would show.
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = static_cast<std::uint8_t>(i * 7 + 1);
  EXPECT_EQ(Uint512::from_be(w).to_be(), w);
  EXPECT_EQ(Uint512::from_be(w).negated().negated(), Uint512::from_be(w));
  EXPECT_TRUE(Uint512{}.negated().is_zero());

  Word all_ff;
  all_ff.fill(0xFF);
  EXPECT_EQ(Uint512::from_u64(1).negated().to_be(), all_ff);
  const std::uint8_t short_input[] = {0x01, 0x02};
  // Short input fills the low end: 01 02 reads as 258, not as the top two bytes.
  EXPECT_EQ(Uint512::from_be(short_input), Uint512::from_u64(0x0102));
}

TEST(Uint512, AdditionCarriesAcrossLimbsAndOutOfTheTop) {
  // Starting from true shows that a sum without a carry writes false.
  bool carry = true;
  EXPECT_EQ(Uint512::from_u64(UINT32_MAX).plus(Uint512::from_u64(1), &carry), Uint512::from_u64(1ULL << 32));
  EXPECT_FALSE(carry);
  EXPECT_TRUE(Uint512::from_u64(1).negated().plus(Uint512::from_u64(1), &carry).is_zero());
  EXPECT_TRUE(carry);
}

TEST(Uint512, OrderingAndWidth) {
  EXPECT_LT(Uint512::from_u64(UINT64_MAX), Uint512::bit(64));
  EXPECT_GT(Uint512::bit(511), Uint512::bit(510));
  EXPECT_TRUE(Uint512::bit(511).test_bit(511));
  EXPECT_FALSE(Uint512::bit(511).test_bit(510));
}

}  // namespace
}  // namespace vltr::abi
