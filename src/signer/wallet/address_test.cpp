/*
 * One address with known bytes serves as the reference for writing and reading: its checksum text
 * and its plain digits are fixed constants, and the accepted forms must parse back to the same
 * bytes. The rejection cases alter those constants slightly, so that each has a definite reason to
 * fail.
 */
#include "signer/wallet/address.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr {
namespace {

// Bytes 0x00 to 0x3f are all different, so a dropped or swapped byte shows in the text.
Address counting_address() {
  Address address;
  for (std::size_t i = 0; i < kAddressSize; ++i) address.bytes[i] = static_cast<std::uint8_t>(i);
  return address;
}

// A literal, not computed here, so a change in the hash or in the pairing of nibbles with letters
// is caught.
const std::string kCountingChecksum =
    "Q000102030405060708090a0B0C0D0e0f101112131415161718191A1B1C1D1e1F202122232425262728292a2B2c2d2E2f30313233343536"
    "3738393A3B3C3d3e3f";
const std::string kCountingDigits =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f30313233343536"
    "3738393a3b3c3d3e3f";

TEST(Address, ChecksumOfCountingBytes) {
  EXPECT_EQ(counting_address().String(), kCountingChecksum);
  EXPECT_EQ(counting_address().MarshalText(), kCountingChecksum);
}

TEST(Address, ChecksumLeavesDigitOnlyTextUnchanged) {
  Address address;
  // Both nibbles are i % 10, so i = 13 gives 0x33 and no byte yields a letter.
  for (std::size_t i = 0; i < kAddressSize; ++i) address.bytes[i] = static_cast<std::uint8_t>(0x10 * (i % 10) + i % 10);
  EXPECT_EQ(address.String(), "Q" + to_hex(address.bytes));
}

TEST(Address, FormatVerbs) {
  const Address address = counting_address();
  std::string upper = kCountingDigits;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  struct Case {
    char verb;
    bool sharp;
    std::string expected;
  };
  const Case cases[] = {
      {'v', false, kCountingChecksum},
      {'s', false, kCountingChecksum},
      {'q', false, '"' + kCountingChecksum + '"'},
      {'x', false, kCountingDigits},
      {'x', true, "Q" + kCountingDigits},
      {'X', false, upper},
      {'X', true, "Q" + upper},
      {'z', false, "%!z(address=" + kCountingDigits + ")"},
  };
  for (const Case& c : cases) EXPECT_EQ(address.Format(c.verb, c.sharp), c.expected) << c.verb << c.sharp;
  // The list is long, so only its ends are compared; they show the brackets, the single spaces and
  // the last byte, 63.
  const std::string decimal = address.Format('d');
  EXPECT_EQ(decimal.substr(0, 8), "[0 1 2 3");
  EXPECT_EQ(decimal.substr(decimal.size() - 7), " 62 63]");
}

TEST(Address, IsAddressTable) {
  std::string upper = kCountingDigits;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  struct Case {
    std::string text;
    bool expected;
  };
  // The near misses include 127 and 129 digits, a bad last digit, a lower-case q and outer spaces.
  // Each row also goes through the parser, which must agree with the predicate.
  const Case cases[] = {
      {kCountingChecksum, true},
      {"Q" + kCountingDigits, true},
      {"Q" + upper, true},
      {"", false},
      {"Q", false},
      {"q" + kCountingDigits, false},
      {"Q" + kCountingDigits.substr(1), false},
      {"Q" + kCountingDigits + "0", false},
      {"Q" + kCountingDigits.substr(0, 127) + "g", false},
      {" " + kCountingChecksum, false},
      {kCountingChecksum + " ", false},
      {"0x" + kCountingDigits, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAddress(c.text), c.expected) << c.text;
    Result<Address> parsed = NewAddressFromString(c.text);
    EXPECT_EQ(parsed.ok(), c.expected) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed.value(), counting_address());
    } else {
      EXPECT_EQ(parsed.error(), "invalid address");
    }
  }
}

TEST(Address, UnmarshalTextChecksInOrder) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Some texts break several rules to fix the order of the checks: "Qzz0" has three digits, two of
  // them invalid, and must report the odd length. "Q" alone has zero digits, which is even, so it
  // reaches the length check. The last row keeps 128 digits so that only their validity can fail.
  const Case cases[] = {
      {"", "hex string without Q prefix"},
      {"q" + kCountingDigits, "hex string without Q prefix"},
      {"Q0", "hex string of odd length"},
      {"Qzz0", "hex string of odd length"},
      {"Q", "hex string has length 0, want 128 for Address"},
      {"Q" + kCountingDigits + "00", "hex string has length 130, want 128 for Address"},
      {"Q" + kCountingDigits.substr(0, 126) + "zz", "invalid hex string"},
  };
  for (const Case& c : cases) {
    Address address;
    Status status = address.UnmarshalText(c.text);
    // ASSERT ends the test here, so the error is not read from a status that succeeded.
    ASSERT_FALSE(status.ok()) << c.text;
    EXPECT_EQ(status.error(), c.error) << c.text;
  }
  Address address;
  ASSERT_TRUE(address.UnmarshalText(kCountingChecksum).ok());
  EXPECT_EQ(address, counting_address());
}

TEST(Address, UnmarshalJsonTakesOnlyStrings) {
  Address address;
  EXPECT_TRUE(address.UnmarshalJSON('"' + kCountingChecksum + '"').ok());
  EXPECT_EQ(address, counting_address());
  Address escaped;
  // The escape spells Q and there are spaces around the string, so the text has to be parsed as
  // JSON and not merely stripped of its quotes.
  EXPECT_TRUE(escaped.UnmarshalJSON(" \"\\u0051" + kCountingDigits + "\" ").ok());
  EXPECT_EQ(escaped, counting_address());
  EXPECT_FALSE(address.UnmarshalJSON("12").ok());
  EXPECT_FALSE(address.UnmarshalJSON("null").ok());
  // An array holding a valid address is still refused, as the outer value must be the string.
  EXPECT_FALSE(address.UnmarshalJSON("[\"" + kCountingChecksum + "\"]").ok());
}

}  // namespace
}  // namespace vltr
