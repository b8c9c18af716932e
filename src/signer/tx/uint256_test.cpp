/*
 * The tests build values through one conversion and check them against another, so the hex,
 * integer, byte and decimal paths must agree with each other. The cases sit on the edges: zero,
 * 2^64 - 1 and 2^64, and the largest 256-bit value.
 */
#include "signer/tx/uint256.h"

#include <gtest/gtest.h>

namespace vltr {
namespace {

// For digits known to be good: `value()` throws on an empty optional, so a rejected literal fails
// the test at once.
Uint256 hex(std::string_view digits) {
  return Uint256::FromHexDigits(digits).value();
}

TEST(Uint256, FromHexDigits) {
  EXPECT_TRUE(hex("0").IsZero());
  EXPECT_EQ(hex("1f"), Uint256::FromUint64(31));
  EXPECT_EQ(hex("1F"), hex("01f"));
  EXPECT_EQ(hex(std::string(64, 'f')), Uint256::Max());
  EXPECT_EQ(hex("123456789abcdef0"), Uint256::FromUint64(0x123456789abcdef0));
  EXPECT_FALSE(Uint256::FromHexDigits(""));
  // The limit counts digits, not significant ones, so 65 zeros are refused although their value is
  // zero.
  EXPECT_FALSE(Uint256::FromHexDigits(std::string(65, '0')));
  EXPECT_FALSE(Uint256::FromHexDigits("1g"));
  EXPECT_FALSE(Uint256::FromHexDigits("0x1"));
}

TEST(Uint256, DecimalText) {
  struct Case {
    Uint256 value;
    std::string decimal;
  };
  // The two middle values either side of 2^64 make the division carry remainders across the
  // boundary of the low eight bytes.
  const Case cases[] = {
      {Uint256(), "0"},
      {Uint256::FromUint64(7), "7"},
      {Uint256::FromUint64(79791), "79791"},
      {Uint256::FromUint64(UINT64_MAX), "18446744073709551615"},
      {hex("10000000000000000"), "18446744073709551616"},
      {Uint256::Max(), "115792089237316195423570985008687907853269984665640564039457584007913129639935"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToDecimal(), c.decimal);
}

TEST(Uint256, MinimalBigEndianIsTheRlpIntegerForm) {
  EXPECT_EQ(Uint256().MinimalBigEndian(), Bytes{});
  EXPECT_EQ(Uint256::FromUint64(1).MinimalBigEndian(), Bytes{1});
  EXPECT_EQ(Uint256::FromUint64(0x0400).MinimalBigEndian(), (Bytes{4, 0}));
  EXPECT_EQ(Uint256::Max().MinimalBigEndian(), Bytes(32, 0xFF));
  EXPECT_EQ(hex("100").MinimalBigEndian(), (Bytes{1, 0}));
}

TEST(Uint256, ComparisonAndTheSixtyFourBitBound) {
  EXPECT_LT(Uint256::FromUint64(1), Uint256::FromUint64(2));
  EXPECT_LT(Uint256::FromUint64(UINT64_MAX), hex("10000000000000000"));
  // The numbers first differ at byte 30, 0 against 1, which must outweigh 0xFF against 0 in byte
  // 31.
  EXPECT_LT(hex("ff"), hex("100"));
  EXPECT_EQ(Uint256::FromUint64(5), hex("5"));
  EXPECT_TRUE(Uint256::FromUint64(UINT64_MAX).FitsUint64());
  EXPECT_EQ(Uint256::FromUint64(UINT64_MAX).Low64(), UINT64_MAX);
  EXPECT_FALSE(hex("10000000000000000").FitsUint64());
  EXPECT_FALSE(Uint256::Max().FitsUint64());
}

TEST(Uint256, FromBigEndian) {
  Bytes leading_zeros(40, 0);
  leading_zeros.back() = 9;
  EXPECT_EQ(Uint256::FromBigEndian(leading_zeros), Uint256::FromUint64(9));
  EXPECT_EQ(Uint256::FromBigEndian(Bytes(32, 0xFF)), Uint256::Max());
  EXPECT_EQ(Uint256::FromBigEndian(Bytes{}), Uint256());
  // A 1 followed by 32 zero bytes is 2^256, the smallest value that does not fit.
  Bytes too_big(33, 0);
  too_big[0] = 1;
  EXPECT_FALSE(Uint256::FromBigEndian(too_big));
}

}  // namespace
}  // namespace vltr
