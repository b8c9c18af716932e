/*
 * Exercises token calls in both directions with tables of inputs and expected results.
 * address_hex, word and text_answer build the hex by hand, so the expected data does not come from
 * the packing code under test. Answers go through read_answer, which chains tokenResultData and
 * tokenUnpack, so the order of their refusals is tested as well.
 */
#include "signer/token/token_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signer/wallet/address.h"

namespace vltr::token {
namespace {

using Args = std::vector<std::string>;

std::string address_hex() {
  std::string hex;
  // Each round adds two digits, one from each end of the alphabet: "0f", "1e", "2d" and so on. 64
  // rounds give 128 digits, the 64 bytes of one address.
  for (int i = 0; i < 64; ++i) hex += "0123456789abcdef"[i % 16], hex += "fedcba9876543210"[i % 16];
  return hex;
}
const std::string kAddressText = "Q" + address_hex();

// One 64-byte word in hex holding a small number.
std::string word(std::uint64_t value) {
  std::string hex(128, '0');
  // Fills digits from the right: 18 is 0x12, so position 127 gets '2' and 126 gets '1'. Zero skips
  // the loop and leaves all zeros.
  for (int i = 127; value != 0; --i, value >>= 4) hex[i] = "0123456789abcdef"[value & 0xF];
  return hex;
}

// The answer of a method returning one text: offset, length, then the bytes padded to whole words.
std::string text_answer(std::string_view text) {
  // The offset 64 points just past the offset word itself, to the length word.
  std::string hex = "0x" + word(64) + word(text.size());
  std::string padded(text);
  // Rounds up to a multiple of 64: 3 bytes give (3 + 63) / 64 * 64 = 64, and an empty text gives
  // 0, so nothing follows its length word.
  padded.resize((text.size() + 63) / 64 * 64, '\0');
  hex += to_hex(as_bytes(padded));
  return hex;
}

// An answer read the way the module reads it: its hex data decoded first, then that read as the kind, so
// that an unusable answer is "E_TOKEN_DATA" whatever the kind.
Result<TokenValue> read_answer(std::string_view kind, std::string_view answer) {
  Result<Bytes> data = tokenResultData(answer);
  if (!data) return data.take_error();
  return tokenUnpack(kind, *data);
}

const std::string kMaxUint256 = "115792089237316195423570985008687907853269984665640564039457584007913129639935";
const std::string kTwoTo256 = "115792089237316195423570985008687907853269984665640564039457584007913129639936";

TEST(TokenData, Calls) {
  // An address fills a whole 64-byte word, so its digits follow the selector without padding.
  const std::string transfer_prefix = "0xa9059cbb" + address_hex();
  const struct {
    Args args;
    std::string data;  // or the error text
  } cases[] = {
      {{}, "E_TX_PARAMS"},
      {{"decimals"}, "0x313ce567"},
      {{"name"}, "0x06fdde03"},
      {{"symbol"}, "0x95d89b41"},
      {{"decimals", "x"}, "E_TX_PARAMS"},
      {{"Decimals"}, "E_TX_PARAMS"},
      {{"approve"}, "E_TX_PARAMS"},
      {{"<undefined>"}, "E_TX_PARAMS"},
      {{"balanceOf", kAddressText}, "0x70a08231" + address_hex()},
      {{"balanceOf", "Q" + std::string(address_hex()).replace(0, 128, 128, 'F')}, "0x70a08231" + std::string(128, 'f')},
      {{"balanceOf", " \t" + kAddressText + "\u3000"}, "0x70a08231" + address_hex()},
      {{"balanceOf"}, "E_TX_PARAMS"},
      {{"balanceOf", kAddressText, "1"}, "E_TX_PARAMS"},
      {{"balanceOf", "Q1234"}, "E_TO"},
      {{"balanceOf", "<null>"}, "E_TO"},
      {{"transfer", kAddressText, "1"}, transfer_prefix + word(1)},
      {{"transfer", kAddressText}, "E_TX_PARAMS"},
      {{"transfer", kAddressText, "1", "2"}, "E_TX_PARAMS"},
      {{"transfer", "not an address", "0"}, "E_TO"},  // the recipient is looked at first
      {{"transfer", " " + kAddressText + " ", "+5"}, transfer_prefix + word(5)},
      {{"transfer", kAddressText, "007"}, transfer_prefix + word(7)},
      {{"transfer", kAddressText, "0000000000000000000000000000000000000000000000000000000000000000000000000000000001"},
       transfer_prefix + word(1)},
      {{"transfer", kAddressText, kMaxUint256}, transfer_prefix + std::string(64, '0') + std::string(64, 'f')},
  };
  for (const auto& c : cases) {
    Result<std::string> data = tokenData(c.args);
    // Data and error codes share one column, which is unambiguous because data starts with "0x".
    // An empty list has no args[0] to print.
    EXPECT_EQ(data ? *data : data.error(), c.data) << (c.args.empty() ? "" : c.args[0]);
  }
  // 2 for "0x", 8 for the selector and 128 for each argument word: 138 with one, 266 with two.
  EXPECT_EQ(tokenData({"balanceOf", kAddressText})->size(), 138u);
  EXPECT_EQ(tokenData({"transfer", kAddressText, "1"})->size(), 266u);
}

TEST(TokenData, TransferAmountsOutsideOneToTwoTo256MinusOne) {
  // The entries fail at different points: "-5" and "-0" only after their digits are read, 2^256 on
  // its last digit, and the 79-digit text one digit before its end. White space is not trimmed
  // here, unlike around an address.
  for (const std::string& amount :
       std::vector<std::string>{"0", "-5", "-0", "+0", " 5", "5 ", "1.5", "1e3", "0x10", "", "+", "-", "<number: 5>",
                                "\xD9\xA1", kTwoTo256, "9" + kMaxUint256}) {
    Result<std::string> data = tokenData({"transfer", kAddressText, amount});
    EXPECT_FALSE(data.ok()) << amount;
    if (!data) EXPECT_EQ(data.error(), "E_AMOUNT") << amount;
  }
}

TEST(TokenResult, Values) {
  // Expected values name their type, because comparing variants also compares which alternative
  // they hold. 0 and 36 are the ends of the accepted decimals, and a name of 40 characters comes
  // back cut to 32.
  const struct {
    std::string kind, answer;
    TokenValue value;
  } cases[] = {
      {"decimals", "0x" + word(18), std::uint8_t{18}},
      {"decimals", "0x" + word(0), std::uint8_t{0}},
      {"decimals", "0x" + word(36), std::uint8_t{36}},
      {"decimals", "  0X" + word(6) + "\n", std::uint8_t{6}},
      {"balanceOf", "0x" + word(1000000000000000000), std::string("1000000000000000000")},
      {"balanceOf", "0x" + word(0), std::string("0")},
      {"balanceOf", "0x" + std::string(64, '0') + std::string(64, 'f'), kMaxUint256},
      {"transfer", "0x" + word(1), true},
      {"transfer", "0x" + word(0), false},
      {"symbol", text_answer("VTT"), std::string("VTT")},
      {"symbol", text_answer("a.b_c-12345"), std::string("a.b_c-12345")},
      {"name", text_answer("VltrTestToken"), std::string("VltrTestToken")},
      {"name", text_answer("Safe\u202E\u200B\u3164 Coin"), std::string("Safe Coin")},
      {"name", text_answer(std::string(40, 'x')), std::string(32, 'x')},
      {"name", text_answer(" \t\x01\n "), std::string()},
  };
  for (const auto& c : cases) {
    Result<TokenValue> value = read_answer(c.kind, c.answer);
    ASSERT_TRUE(value.ok()) << c.kind << " " << c.answer << ": " << value.error();
    EXPECT_EQ(*value, c.value) << c.kind << " " << c.answer;
  }
}

TEST(TokenResult, Refusals) {
  // Two of these zeros are dropped by substr(2) where "0x" is put in front; 2 * 4097 digits
  // remain.
  const std::string big(2 + 2 * 4097, '0');
  const std::string at_limit = "0x" + std::string(2 * 4096, '0');
  // A 12-character symbol is refused, while the 11 characters of "a.b_c-12345" pass in the test
  // above.
  const struct {
    std::string kind, answer;
    std::string error;
  } cases[] = {
      {"decimals", "0x" + word(37), "E_TOKEN_DATA"},
      {"decimals", "0x" + word(256), "E_TOKEN_DATA"},  // more than eight bits
      {"decimals", word(18), "E_TOKEN_DATA"},          // no prefix
      {"decimals", "0x" + word(18) + "0", "E_TOKEN_DATA"},
      {"decimals", "<undefined>", "E_TOKEN_DATA"},
      {"transfer", "0x", "E_TOKEN_DATA"},
      {"transfer", "0x" + word(2), "E_TOKEN_DATA"},
      {"balanceOf", "0x" + word(1).substr(0, 126), "E_TOKEN_DATA"},  // short of a word
      {"symbol", "0x" + word(64), "E_TOKEN_DATA"},                   // offset to nowhere
      {"symbol", text_answer("vltr"), "E_TOKEN_SYMBOL"},
      {"symbol", text_answer("Vltr"), "E_TOKEN_SYMBOL"},
      {"symbol", text_answer("VLTR"), "E_TOKEN_SYMBOL"},
      {"symbol", text_answer("123456789012"), "E_TOKEN_SYMBOL"},
      {"symbol", text_answer("V T"), "E_TOKEN_SYMBOL"},
      {"symbol", text_answer(""), "E_TOKEN_SYMBOL"},
      {"approve", "0x" + word(1), "E_TX_PARAMS"},
      {"approve", "not hex", "E_TOKEN_DATA"},             // the hex is looked at before the kind
      {"approve", "0x" + big.substr(2), "E_TOKEN_DATA"},  // 4,097 bytes
      {"approve", at_limit, "E_TX_PARAMS"},               // 4,096 bytes pass the size test
      {"Decimals", "0x" + word(18), "E_TX_PARAMS"},
  };
  for (const auto& c : cases) {
    Result<TokenValue> value = read_answer(c.kind, c.answer);
    EXPECT_FALSE(value.ok()) << c.kind;
    // Cut to 140 characters because the size cases run to over 8,000; a one-word answer of 130
    // still shows whole.
    if (!value) EXPECT_EQ(value.error(), c.error) << c.kind << " " << c.answer.substr(0, 140);
  }
}

}  // namespace
}  // namespace vltr::token
