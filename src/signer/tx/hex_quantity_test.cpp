#include "signer/tx/hex_quantity.h"

#include <gtest/gtest.h>

namespace vltr::hexutil {
namespace {

struct Case {
  std::string text;
  std::string error;  // empty: decodes, and EncodeBig gives `canonical`
  std::string canonical;
};

const std::string k64f(64, 'f');

TEST(HexQuantity, DecodeBigTextsAndTheirOrder) {
  const Case cases[] = {
      {"", "empty hex string", ""},
      {"0", "hex string without 0x prefix", ""},
      {"x", "hex string without 0x prefix", ""},
      {"00", "hex string without 0x prefix", ""},
      {"1f", "hex string without 0x prefix", ""},
      {" 0x1", "hex string without 0x prefix", ""},         // not trimmed
      {"<number: 5>", "hex string without 0x prefix", ""},  // a JS number as its descriptive text
      {"<undefined>", "hex string without 0x prefix", ""},
      {"0x", "hex string \"0x\"", ""},
      {"0X", "hex string \"0x\"", ""},  // the text names "0x" whatever the case
      {"0x00", "hex number with leading zero digits", ""},
      {"0x01", "hex number with leading zero digits", ""},
      {"0x0g", "hex number with leading zero digits", ""},  // before the digits are looked at
      {"0x0 ", "hex number with leading zero digits", ""},
      {"0x0" + k64f, "hex number with leading zero digits", ""},  // before the length
      {"0x1" + k64f, "hex number > 256 bits", ""},
      {"0x" + std::string(65, 'g'), "hex number > 256 bits", ""},  // before the digits are looked at
      {"0xg", "invalid hex string", ""},
      {"0x1 ", "invalid hex string", ""},
      {"0x-1", "invalid hex string", ""},
      {"0x1.5", "invalid hex string", ""},
      {"0x0", "", "0x0"},
      {"0X0", "", "0x0"},
      {"0x1", "", "0x1"},
      {"0X1f", "", "0x1f"},
      {"0x1F", "", "0x1f"},
      {"0xDe0B6b3A7640000", "", "0xde0b6b3a7640000"},
      {"0xffffffffffffffff", "", "0xffffffffffffffff"},
      {"0x10000000000000000", "", "0x10000000000000000"},
      {"0x" + k64f, "", "0x" + k64f},
      {"0X" + std::string(64, 'F'), "", "0x" + k64f},
  };
  for (const Case& c : cases) {
    Result<Uint256> value = DecodeBig(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(value) << c.text << ": " << value.error();
      EXPECT_EQ(EncodeBig(value.value()), c.canonical) << c.text;
    } else {
      ASSERT_FALSE(value) << c.text;
      EXPECT_EQ(value.error(), c.error) << c.text;
    }
  }
}

TEST(HexQuantity, SameValueWhateverTheLetterCase) {
  EXPECT_EQ(DecodeBig("0X1f").value(), Uint256::FromUint64(31));
  EXPECT_EQ(DecodeBig("0x1F").value(), DecodeBig("0x1f").value());
  EXPECT_EQ(DecodeBig("0x" + k64f).value(), Uint256::Max());
}

TEST(HexQuantity, EncodeBig) {
  EXPECT_EQ(EncodeBig(Uint256()), "0x0");
  EXPECT_EQ(EncodeBig(Uint256::FromUint64(255)), "0xff");
  EXPECT_EQ(EncodeBig(Uint256::FromUint64(256)), "0x100");
  EXPECT_EQ(EncodeBig(Uint256::FromUint64(1000000000000000000)), "0xde0b6b3a7640000");
  EXPECT_EQ(EncodeBig(Uint256::Max()), "0x" + k64f);
  // Any size, given as a magnitude: toPlanck's amounts have no upper bound.
  EXPECT_EQ(EncodeBig(Bytes{}), "0x0");
  EXPECT_EQ(EncodeBig(Bytes{0, 0, 0}), "0x0");
  EXPECT_EQ(EncodeBig(Bytes{0, 0x0F, 0xA0}), "0xfa0");
  Bytes wide(40, 0xAB);
  wide[0] = 0x01;
  std::string ab;
  for (int i = 0; i < 39; ++i) ab += "ab";
  EXPECT_EQ(EncodeBig(wide), "0x1" + ab);
  // A negative integer (never passed by this module) is written with a minus before the "0x".
  EXPECT_EQ(EncodeBig(Bytes{0x2A}, true), "-0x2a");
  EXPECT_EQ(EncodeBig(Bytes{}, true), "0x0");
}

}  // namespace
}  // namespace vltr::hexutil
