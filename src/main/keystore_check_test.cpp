/*
 * Runs check_keystore_json over tables of texts and compares each answer with one expected string,
 * which is the address or the error text. Many of the texts come from keystore(), which puts a
 * given address value in front of fixed crypto and tail members; cases about shape or repeated
 * names write their JSON by hand. A second table pads the same fixture to the size limit and one
 * byte past it.
 */
#include "main/keystore_check.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr::shell {
namespace {

// The address whose 64 bytes are 00, 01, ..., 3f.
std::string counting_digits() {
  static constexpr char hex[] = "0123456789abcdef";
  std::string digits;
  // The high half of the byte comes first: b = 63 is 0x3f and adds '3', then 'f'. The 64 rounds
  // give the 128 digits a normalised address needs.
  for (int b = 0; b < 64; ++b) digits += {hex[b >> 4], hex[b & 0xF]};
  return digits;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Members without the braces around them, so that a case can place them in an object of its own
// and leave the address out. The fillers have fixed lengths, on which the total in the first test
// rests.
const std::string kCrypto = R"("crypto":{"cipher":"aes-256-gcm","ciphertext":")" + std::string(134, 'c') +
                            R"(","cipherparams":{"iv":")" + std::string(24, 'a') +
                            R"("},"kdf":"argon2id","kdfparams":{"dklen":32,"m":262144,"p":1,"salt":")" +
                            std::string(64, '5') + R"(","t":8}})";
const std::string kTail = R"("id":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0","version":1)";

// A keystore text of the written layout with the given "address" value (JSON).
std::string keystore(const std::string& address_value) {
  return R"({"address":)" + address_value + "," + kCrypto + "," + kTail + "}";
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

TEST(KeystoreCheck, FixtureHasTheWrittenLength) {
  // The opening brace and the name take 11 characters, the quoted address 131, the crypto member
  // 371, the tail 55, and two commas and the closing brace 3: 571 in all.
  EXPECT_EQ(keystore(quoted("Q" + counting_digits())).size(), 571u);
}

TEST(KeystoreCheck, AcceptsAndNormalises) {
  const std::string digits = counting_digits();
  // Valid but different from digits, so a repeated address shows which of its two values was kept.
  const std::string other(128, 'e');
  // "0x" comes off before "Q", each as often as it is repeated. So 0x0xQQ leaves the bare digits,
  // while Q0x loses its Q and keeps 0x, which makes 130 characters and is refused.
  const struct {
    std::string text;
    std::string result;  // the normalised address, or the error text
  } cases[] = {
      {keystore(quoted("Q" + digits)), digits},
      {keystore(quoted("Q" + upper(digits))), digits},
      {keystore(quoted("0x0xQQ" + upper(digits))), digits},
      {keystore(quoted(digits)), digits},
      {keystore(quoted("\\u0051" + digits)), digits},
      {" \t\r\n" + keystore(quoted("Q" + digits)) + "\n", digits},
      // Only "crypto" (an object) and "address" are read.
      {R"({"address":")" + digits + R"(","crypto":{}})", digits},
      {R"({"crypto":{},"version":"x","address":")" + digits + R"(","id":7})", digits},
      // Decorations come off in their order and only in their exact letter case.
      {keystore(quoted("q" + digits)), "E_KS_INVALID"},
      {keystore(quoted("0X" + digits)), "E_KS_INVALID"},
      {keystore(quoted("Q0x" + digits)), "E_KS_INVALID"},
      {keystore(quoted(" Q" + digits)), "E_KS_INVALID"},
      {keystore(quoted("Q" + digits + " ")), "E_KS_INVALID"},
      // Exactly 128 hexadecimal digits.
      {keystore(quoted("Q" + digits.substr(1))), "E_KS_INVALID"},
      {keystore(quoted("Q" + digits + "0")), "E_KS_INVALID"},
      {keystore(quoted("Q" + digits.substr(1) + "g")), "E_KS_INVALID"},
      {keystore(quoted("")), "E_KS_INVALID"},
      // Shape.
      {keystore("5"), "E_KS_INVALID"},
      {keystore("null"), "E_KS_INVALID"},
      {"{" + kCrypto + "," + kTail + "}", "E_KS_INVALID"},
      {R"({"address":")" + digits + R"("})", "E_KS_INVALID"},
      {R"({"address":")" + digits + R"(","crypto":"x"})", "E_KS_INVALID"},
      {R"({"address":")" + digits + R"(","crypto":[]})", "E_KS_INVALID"},
      {R"({"address":")" + digits + R"(","crypto":null})", "E_KS_INVALID"},
      {"[" + keystore(quoted(digits)) + "]", "E_KS_INVALID"},
      {quoted(digits), "E_KS_INVALID"},
      // Names match exactly.
      {R"({"address":")" + digits + R"(","Crypto":{}})", "E_KS_INVALID"},
      {R"({"Address":")" + digits + R"(","crypto":{}})", "E_KS_INVALID"},
      {R"({"ADDRESS":")" + digits + R"(","crypto":{}})", "E_KS_INVALID"},
      // A repeated name counts with its last value.
      {R"({"address":"x","crypto":{},"address":")" + digits + R"("})", digits},
      {R"({"address":")" + digits + R"(","crypto":{},"address":")" + other + R"("})", other},
      {R"({"address":")" + digits + R"(","crypto":{},"address":"x"})", "E_KS_INVALID"},
      {R"({"address":")" + digits + R"(","crypto":{},"address":5})", "E_KS_INVALID"},
      {R"({"address":")" + digits + R"(","crypto":"x","crypto":{}})", digits},
      {R"({"address":")" + digits + R"(","crypto":{},"crypto":"x"})", "E_KS_INVALID"},
      // Only white space around the one value.
      {"\xEF\xBB\xBF" + keystore(quoted(digits)), "E_KS_INVALID"},
      {keystore(quoted(digits)) + "x", "E_KS_INVALID"},
      {keystore(quoted(digits)) + "{}", "E_KS_INVALID"},
      {keystore(quoted(digits)).substr(1), "E_KS_INVALID"},
      {"", "E_KS_INVALID"},
      // A JSON text is UTF-8 throughout.
      {R"({"crypto":{},"x":")"
       "\xFF"
       R"(","address":")" +
           digits + R"("})",
       "E_KS_INVALID"},
      {R"({"crypto":{},"x":"\u00ff","address":")" + digits + R"("})", digits},
      // An escape of half a surrogate pair stands for no character.
      {R"({"crypto":{},"x":"\ud800","address":")" + digits + R"("})", "E_KS_INVALID"},
      {R"({"crypto":{},"x":"\ud83d\ude00","address":")" + digits + R"("})", digits},
      // Nesting as deep as the size allows is still a JSON text.
      {R"({"crypto":{},"x":)" + std::string(30'000, '[') + std::string(30'000, ']') + R"(,"address":")" + digits +
           R"("})",
       digits},
  };
  for (const auto& c : cases) {
    const Result<std::string> got = check_keystore_json(c.text);
    EXPECT_EQ(got.ok() ? got.value() : got.error(), c.result) << c.text;
  }
}

TEST(KeystoreCheck, SizeLimitComesFirst) {
  const std::string text = keystore(quoted("Q" + counting_digits()));
  // Spaces are JSON white space, so the padded text stays valid: 65536 - 571 = 64965 of them reach
  // the limit exactly.
  const std::string padding(MAX_KEYSTORE_BYTES - text.size(), ' ');
  // One byte too long and not JSON either, so its error shows that the size is tested first.
  // Without its first byte it fits the limit and fails in the parser instead.
  const std::string garbage(MAX_KEYSTORE_BYTES + 1, '!');
  const struct {
    std::string text;
    std::string result;
  } cases[] = {
      {text + padding, counting_digits()}, {padding + text, counting_digits()}, {text + padding + " ", "E_KS_TOO_BIG"},
      {garbage.substr(1), "E_KS_INVALID"}, {garbage, "E_KS_TOO_BIG"},
  };
  for (const auto& c : cases) {
    const Result<std::string> got = check_keystore_json(c.text);
    EXPECT_EQ(got.ok() ? got.value() : got.error(), c.result) << c.text.size() << " bytes";
  }
  // Guards the table itself: these two rows must sit on the limit and one byte above it.
  EXPECT_EQ(cases[0].text.size(), 65536u);
  EXPECT_EQ(cases[2].text.size(), 65537u);
}

}  // namespace
}  // namespace vltr::shell
