/*
 * Runs amount texts through the pattern check and through parseVLTR, comparing the planck count in
 * hexadecimal or the error text. Short cases have written-out results, while long ones are
 * compared with OpenSSL's big-number conversion, which does not use the limb arithmetic under
 * test.
 */
#include "signer/api/amount.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cctype>
#include <string>

#include "signer/tx/hex_quantity.h"

namespace vltr::api {
namespace {

// Puts value and error into one string, so a single table column can expect either.
std::string planck_of(std::string_view text) {
  Result<Bytes> planck = parseVLTR(text);
  return planck ? hexutil::EncodeBig(*planck) : planck.error();
}

TEST(AmountPattern, WholeTextOnly) {
  for (const char* text : {"0", "1", "12.5", "007.000", "1.0"}) EXPECT_TRUE(amountRe.matches(text)) << text;
  for (const char* text : {"", ".", "1.", ".5", "1.2.3", "+1", "-1", "1e3", "1 0", " 1", "1,5", "\xD9\xA1"}) {
    EXPECT_FALSE(amountRe.matches(text)) << text;
  }
}

TEST(ParseVLTR, AmountTexts) {
  // A comma is a decimal mark, not a group mark: "1,000" is one, and "1,000,000" ends up with two
  // points and fails.
  const std::pair<std::string, std::string> cases[] = {
      {"1", "0xde0b6b3a7640000"},
      {"1,5", "0x14d1120d7b160000"},
      {"1,000", "0xde0b6b3a7640000"},
      {"1.000", "0xde0b6b3a7640000"},
      {" \t1.5\xE3\x80\x80", "0x14d1120d7b160000"},
      {"1,000,000", "E_AMOUNT"},
      {"0", "E_AMOUNT"},
      {"0.0", "E_AMOUNT"},
      {"000.000000000000000000000", "E_AMOUNT"},
      {"1.", "E_AMOUNT"},
      {".5", "E_AMOUNT"},
      {"1e3", "E_AMOUNT"},
      {"+1", "E_AMOUNT"},
      {"-1", "E_AMOUNT"},
      {"1 000", "E_AMOUNT"},
      {"<number: 5>", "E_AMOUNT"},
      {"0.000000000000000001", "0x1"},
      {"0.0000000000000000001", "E_DECIMALS"},
      {"0.1" + std::string(21, '0'), "0x16345785d8a0000"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(planck_of(text), expected) << text;
}

// Long amounts against OpenSSL's decimal-to-binary conversion of the same planck digits.
TEST(ParseVLTR, LongAmountsMatchAnIndependentConversion) {
  // The second column is the amount without its point, filled to 18 decimals. 4294967296 is 2^32,
  // just past one limb.
  const std::pair<std::string, std::string> cases[] = {
      {"1" + std::string(99, '0'), "1" + std::string(117, '0')},  // 100 digits: more than 64 hex digits
      {"4294967296", "4294967296" + std::string(18, '0')},
      {"18446744073709551615.999999999999999999", "18446744073709551615999999999999999999"},
      {std::string(300, '9') + "." + std::string(18, '9'), std::string(318, '9')},
      {"0.123456789", "123456789" + std::string(9, '0')},
  };
  for (const auto& [text, planck_digits] : cases) {
    BIGNUM* expected = nullptr;
    ASSERT_GT(BN_dec2bn(&expected, planck_digits.c_str()), 0);
    char* hex = BN_bn2hex(expected);
    std::string digits(hex);
    OPENSSL_free(hex);
    BN_free(expected);
    for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // BN_bn2hex writes whole bytes, so a leading zero digit may have to go; each expected number
    // is above zero, so a digit remains.
    digits.erase(0, digits.find_first_not_of('0'));
    EXPECT_EQ(planck_of(text), "0x" + digits) << text;
  }
  // 66 characters are "0x" and 64 digits, the length of a 256-bit value.
  EXPECT_GT(planck_of("1" + std::string(99, '0')).size(), 66u);
}

}  // namespace
}  // namespace vltr::api
