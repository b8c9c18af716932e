/*
 * Pins down which hex texts are accepted, the exact error text of those refused, and the form
 * Encode writes. Decode and CheckData run on the same table, so the two cannot drift apart on
 * these cases unnoticed.
 */
#include "signer/tx/hex_data.h"

#include <gtest/gtest.h>

#include "signer/tx/hex_texts.h"

namespace vltr::hexutil {
namespace {

struct Case {
  std::string text;
  std::string error;  // empty: decodes to `bytes`
  Bytes bytes;
};

TEST(HexData, DecodeTextsAndTheirOrder) {
  // The last entry passes its length because a plain C string would end at the first NUL and
  // become "0x", which is valid.
  const Case cases[] = {
      {"", "empty hex string", {}},
      {"0", "hex string without 0x prefix", {}},
      {"x", "hex string without 0x prefix", {}},
      {"abcd", "hex string without 0x prefix", {}},
      {"00", "hex string without 0x prefix", {}},
      {" 0x00", "hex string without 0x prefix", {}},
      {"Ox00", "hex string without 0x prefix", {}},
      {"0x", "", {}},
      {"0X", "", {}},
      {"0x00", "", {0x00}},
      {"0xabCD", "", {0xAB, 0xCD}},
      {"0XFF00", "", {0xFF, 0x00}},
      {"0xabc", "hex string of odd length", {}},
      {"0x0", "hex string of odd length", {}},
      // A character that is not a digit wins over the odd count, wherever it stands.
      {"0xzz1", "invalid hex string", {}},
      {"0xab1z", "invalid hex string", {}},
      {"0x1", "hex string of odd length", {}},
      {"0x00 ", "invalid hex string", {}},
      {"0x0x00", "invalid hex string", {}},
      {"0x-1", "invalid hex string", {}},
      {std::string("0x\0\0", 4), "invalid hex string", {}},
  };
  for (const Case& c : cases) {
    Result<Bytes> decoded = Decode(c.text);
    const Status checked = CheckData(c.text);
    if (c.error.empty()) {
      // ASSERT ends the test here, because value() below needs a successful result.
      ASSERT_TRUE(decoded) << c.text << ": " << decoded.error();
      EXPECT_EQ(decoded.value(), c.bytes) << c.text;
      EXPECT_TRUE(checked) << c.text;
      // The count is (length - 2) / 2: "0xabCD" gives 2 and a bare "0x" gives 0.
      EXPECT_EQ(DataSize(c.text), c.bytes.size()) << c.text;
    } else {
      ASSERT_FALSE(decoded) << c.text;
      EXPECT_EQ(decoded.error(), c.error) << c.text;
      EXPECT_EQ(checked.error(), c.error) << c.text;
    }
  }
}

// The table above spells the messages out, so this ties those spellings to the constants that the
// code returns.
TEST(HexData, TextsAreTheSharedConstants) {
  EXPECT_EQ(kErrEmptyString, "empty hex string");
  EXPECT_EQ(kErrMissingPrefix, "hex string without 0x prefix");
  EXPECT_EQ(kErrSyntax, "invalid hex string");
  EXPECT_EQ(kErrOddLength, "hex string of odd length");
}

TEST(HexData, EncodeWritesLowerCaseTwoDigitsPerByte) {
  EXPECT_EQ(Encode({}), "0x");
  EXPECT_EQ(Encode(Bytes{0x00}), "0x00");
  EXPECT_EQ(Encode(Bytes{0x0A, 0xBC, 0xFF}), "0x0abcff");
  const Bytes all = [] {
    Bytes b(256);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int i = 0; i < 256; ++i) b[i] = static_cast<std::uint8_t>(i);
    return b;
  }();
  EXPECT_EQ(Decode(Encode(all)).value(), all);
}

}  // namespace
}  // namespace vltr::hexutil
