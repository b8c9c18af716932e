/*
 * Checks the hex decoder, and the wallet restored through it, against one fixed 51-byte extended
 * seed. The seed's digits are edited into accepted and refused texts, and a shared check compares
 * either the address or the exact error text. Some texts first pass through a local copy of the
 * import steps, because each layer drops a prefix of its own and the two together decide what is
 * accepted. The last test ties the hex path to the recovery phrase by address.
 */
#include "signer/mnemonic/hex_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "signer/mnemonic/mnemonic.h"

namespace vltr {
namespace {

// The descriptor 01 00 00 and a fixed 48-byte seed.
const ExtendedSeed& fixed_extended_seed() {
  static const ExtendedSeed extended = [] {
    ExtendedSeed bytes{};
    bytes[0] = ML_DSA_87;
    // The cast keeps the low byte: i = 3 gives 170 (aa), i = 5 gives 276, kept as 20 (14). Bytes 1
    // and 2 stay zero from the initialisation and complete the descriptor.
    for (std::size_t i = 3; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 53 + 11);
    return bytes;
  }();
  return extended;
}

const std::string kDigits = to_hex(fixed_extended_seed());

const Address& fixed_address() {
  static const Address address = NewWalletFromExtendedSeed(fixed_extended_seed()).value().GetAddress();
  return address;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// What importing does before the hex seed reaches this layer: trim white space at both ends, then drop
// one leading "0x" (lower-case x only). ASCII white space is enough for these cases.
std::string import_steps(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r\v\f");
  // Text of white space alone must leave here: substr would throw on npos as its start.
  if (first == std::string::npos) return "";
  text = text.substr(first, text.find_last_not_of(" \t\n\r\v\f") + 1 - first);
  return text.starts_with("0x") ? text.substr(2) : text;
}

struct Case {
  std::string name;
  std::string text;
  std::string error;  // empty when the text gives the fixed wallet
};

// A failed ASSERT returns from this function only, so the calling loop goes on to the next case;
// the case name in the message tells them apart.
void expect_restores(const Case& c, const std::string& hex_seed) {
  Result<Wallet> wallet = RestoreFromSeedHex(hex_seed);
  if (c.error.empty()) {
    ASSERT_TRUE(wallet) << c.name << ": " << wallet.error();
    EXPECT_EQ(wallet->GetAddress(), fixed_address()) << c.name;
  } else {
    ASSERT_FALSE(wallet) << c.name;
    EXPECT_EQ(wallet.error(), c.error) << c.name;
  }
}

TEST(HexSeed, FromHexIsLenient) {
  struct HexCase {
    std::string text;
    std::string bytes;  // in lower-case hexadecimal
  };
  // An odd count shifts the pairing: "12 34" has five characters, so 1 becomes 01 and the pair "2
  // " stops the decoding, while "12 345" has six and gives 12 before it stops.
  const HexCase cases[] = {
      {"", ""},
      {"0x", ""},
      {"0X", ""},
      {"0x0x", ""},
      {"00", "00"},
      {"0aFf", "0aff"},
      {"0xABcd", "abcd"},
      {"0Xabcd", "abcd"},
      {"abc", "0abc"},
      {"0x1", "01"},
      {"0x123", "0123"},
      {"x12", ""},
      {"0x0x12", ""},
      {"1g", ""},
      {"12 345", "12"},
      {"12 34", "01"},
      {"1234zz", "1234"},
      {"123z", "12"},
      {"1234z", "0123"},
      {" 12", ""},
      {"0y12", ""},
  };
  for (const HexCase& c : cases) EXPECT_EQ(to_hex(FromHex(c.text)), c.bytes) << "[" << c.text << "]";
}

TEST(HexSeed, AcceptedForms) {
  // Without its first 0 the text has 101 digits, and the decoder's virtual 0 puts it back. The
  // added zz keeps the count even, so all 51 real pairs decode before the bad one.
  const Case cases[] = {
      {"102 digits", kDigits, ""},
      {"after 0x", "0x" + kDigits, ""},
      {"after 0X", "0X" + kDigits, ""},
      {"capitals", upper(kDigits), ""},
      {"101 digits, leading zero dropped", kDigits.substr(1), ""},
      {"two non-hexadecimal characters after", kDigits + "zz", ""},
  };
  for (const Case& c : cases) expect_restores(c, c.text);
}

TEST(HexSeed, AcceptedAfterImportStepsTrimAndDrop0x) {
  // Each layer removes one prefix: of "0x0X" the import step takes 0x and the decoder takes 0X.
  const Case cases[] = {
      {"0x then 0X", "0x0X" + kDigits, ""},
      {"0x twice", "0x0x" + kDigits, ""},
      {"white space around", " \t" + kDigits + "\r\n", ""},
      {"white space around 0x", "\n 0x" + kDigits + " ", ""},
  };
  for (const Case& c : cases) expect_restores(c, import_steps(c.text));
}

TEST(HexSeed, RefusedForms) {
  const std::string length = "invalid length of extendedSeedBytes";
  // One z makes 103 characters: the first digit stands alone and 50 pairs follow, giving 51 bytes
  // that start 00 10, so the descriptor fails and not the length. A space at index 50 or 51 stops
  // the decoding after 25 or 26 bytes.
  const Case cases[] = {
      {"100 digits", kDigits.substr(0, 100), length},
      {"104 digits", kDigits + "00", length},
      {"one non-hexadecimal character after, shifting every digit", kDigits + "z", "invalid descriptor"},
      {"space inside at an even place", kDigits.substr(0, 50) + " " + kDigits.substr(50), length},
      {"space inside at an odd place", kDigits.substr(0, 51) + " " + kDigits.substr(51), length},
      {"0x alone", "0x", length},
      {"empty", "", length},
      {"not beginning 010000", "02" + kDigits.substr(2), "invalid descriptor"},
      {"not beginning 010000 at the third byte", kDigits.substr(0, 4) + "01" + kDigits.substr(6), "invalid descriptor"},
  };
  for (const Case& c : cases) expect_restores(c, c.text);
}

TEST(HexSeed, RefusedAfterImportStepsTrimAndDrop0x) {
  const std::string length = "invalid length of extendedSeedBytes";
  // The import step leaves "0X0x" whole; the decoder then drops 0X and stops at the pair "0x" with
  // no bytes.
  const Case cases[] = {
      {"0X then 0x: the second prefix stays", "0X0x" + kDigits, length},
      {"0x alone", "0x", length},
      {"0x three times", "0x0x0x" + kDigits, length},
      {"space inside", kDigits.substr(0, 50) + " " + kDigits.substr(50), length},
  };
  for (const Case& c : cases) expect_restores(c, import_steps(c.text));
}

TEST(HexSeed, SameWalletAsThePhrase) {
  Result<SecretBytes> phrase = BinToMnemonic(fixed_extended_seed());
  ASSERT_TRUE(phrase);
  Result<MLDSA87Wallet> from_phrase = NewWalletFromMnemonic(as_text(phrase.value()));
  ASSERT_TRUE(from_phrase) << from_phrase.error();
  Result<Wallet> from_hex = RestoreFromSeedHex(kDigits);
  ASSERT_TRUE(from_hex) << from_hex.error();
  EXPECT_EQ(from_phrase->GetAddress(), from_hex->GetAddress());
  EXPECT_EQ(from_hex->GetAddress(), fixed_address());
}

}  // namespace
}  // namespace vltr
