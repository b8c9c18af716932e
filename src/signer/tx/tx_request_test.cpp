/*
 * Runs both request readings over tables of small changes to one valid request and compares the
 * exact error text, with an empty text for success. Each case starts from a fresh valid_request,
 * so a failure comes from its change alone. Cases that hold for both readings live in shared_cases
 * and run through transfer_error and call_error, and each test adds the cases of its own reading.
 * The last tests check decoded values and call ReadText and hexData directly.
 */
#include "signer/tx/tx_request.h"

#include <gtest/gtest.h>

#include <functional>

#include "signer/tx/hex_data.h"
#include "signer/tx/tx_test_support.h"

namespace vltr {
namespace {

using Field = RequestField;

// Worked out on first use and then shared; call_error passes it as the held wallet, so a call is
// accepted only with this address as `from`.
const Address& held_address() {
  static const Address address = testing::fixed_wallet().GetAddress();
  return address;
}

// Another valid address: the held one with its last byte changed.
std::string other_address_text() {
  Address other = held_address();
  // Flipping the lowest bit always gives a different address of the same length.
  other.bytes.back() ^= 1;
  return other.String();
}

// Passes the transfer reading as it stands: the tip of 1,000,000,000 is below the feeCap of
// 30,000,000,000, and the value is 10^18, not 0. `data` stays undefined here; call_error adds it.
TxRequest valid_request() {
  TxRequest r;
  r.from = Field::Text(held_address().String());
  r.to = Field::Text(other_address_text());
  r.chain_id = Field::Text("0x137af");
  r.nonce = Field::Text("0x0");
  r.tip = Field::Text("0x3b9aca00");
  r.fee_cap = Field::Text("0x6fc23ac00");
  r.gas = Field::Text("0x5208");
  r.value = Field::Text("0xde0b6b3a7640000");
  return r;
}

using Change = std::function<void(TxRequest&)>;

// `change` is applied to a valid request just before it is read, and `name` is printed when the
// result differs from `error`.
struct Case {
  std::string name;
  Change change;
  std::string error;  // empty: accepted
};

std::string transfer_error(const Change& change) {
  TxRequest r = valid_request();
  change(r);
  Result<TxParams> params = ReadTransferRequest(r);
  return params ? "" : params.error();
}

std::string call_error(const Change& change) {
  TxRequest r = valid_request();
  // Set before the change, so that a case can replace or remove it. These four bytes are also what
  // lets a call with value 0 pass.
  r.data = Field::Text("0xa9059cbb");
  change(r);
  Result<TxParams> params = ReadCallRequest(r, held_address());
  return params ? "" : params.error();
}

// Captures copies, so the change can outlive the arguments it was made from, as the tables need.
Change set(Field TxRequest::*member, Field value) {
  return [member, value](TxRequest& r) { r.*member = value; };
}
// String literals come here too, since RequestField has no constructor that takes text.
Change set(Field TxRequest::*member, std::string text) {
  return set(member, Field::Text(std::move(text)));
}
// Runs in the order given, so on the same field the second change would win. The order cases use
// it to plant two faults and see which one is reported.
Change both(Change first, Change second) {
  return [first, second](TxRequest& r) {
    first(r);
    second(r);
  };
}

// 64 hex digits of 4 bits are 256 bits, so "0x" + k64f is 2^256-1, the largest quantity; one more
// digit in front is too many.
const std::string k64f(64, 'f');

// The cases both functions share: `to`, the quantities, their order and their bounds.
std::vector<Case> shared_cases() {
  const std::string other = other_address_text();
  std::string lower = other;
  // Starts at 1 to keep the leading Q, which must stay upper case.
  for (std::size_t i = 1; i < lower.size(); ++i) lower[i] = static_cast<char>(std::tolower(lower[i]));
  // In the cases that break a bound the numbers are well formed, so the bare "E_TX_PARAMS" shows
  // that the bound refused them and not the decoding. 0x3b9ac9ff is 999,999,999, one below the
  // tip. The largest tip needs the largest feeCap beside it, or the feeCap bound would refuse it.
  // U+FEFF does not have the White_Space property, so a byte-order mark is not trimmed.
  return {
      {"valid", [](TxRequest&) {}, ""},
      // to: trimmed by the White_Space property; letter case free; otherwise "E_TO".
      {"to trimmed", set(&TxRequest::to, " \t\u3000" + other + "\u2028\n"), ""},
      {"to lower case", set(&TxRequest::to, lower), ""},
      {"to missing", set(&TxRequest::to, Field()), "E_TO"},
      {"to null", set(&TxRequest::to, Field::Null()), "E_TO"},
      {"to a number", set(&TxRequest::to, "<number: 5>"), "E_TO"},
      {"to with lower-case q", set(&TxRequest::to, "q" + other.substr(1)), "E_TO"},
      {"to with 0x", set(&TxRequest::to, "0x" + other.substr(1)), "E_TO"},
      {"to short", set(&TxRequest::to, other.substr(0, 128)), "E_TO"},
      {"to with inner space", set(&TxRequest::to, other.substr(0, 60) + " " + other.substr(60)), "E_TO"},
      {"to behind a byte-order mark", set(&TxRequest::to, "\uFEFF" + other), "E_TO"},
      {"to big integer", set(&TxRequest::to, Field::BigInteger()), "bad type"},
      // The first quantity that fails names itself; later fields are not read.
      {"chainId missing", set(&TxRequest::chain_id, Field()), "E_TX_PARAMS: chainId: hex string without 0x prefix"},
      {"nonce a number", set(&TxRequest::nonce, "<number: 5>"), "E_TX_PARAMS: nonce: hex string without 0x prefix"},
      {"nonce 0x00", set(&TxRequest::nonce, "0x00"), "E_TX_PARAMS: nonce: hex number with leading zero digits"},
      {"tip empty", set(&TxRequest::tip, ""), "E_TX_PARAMS: tip: empty hex string"},
      {"feeCap 0x", set(&TxRequest::fee_cap, "0x"), "E_TX_PARAMS: feeCap: hex string \"0x\""},
      {"gas 65 digits", set(&TxRequest::gas, "0x1" + k64f), "E_TX_PARAMS: gas: hex number > 256 bits"},
      {"value not hex", set(&TxRequest::value, "0x1g"), "E_TX_PARAMS: value: invalid hex string"},
      {"quantity with a leading blank", set(&TxRequest::gas, " 0x5208"),
       "E_TX_PARAMS: gas: hex string without 0x prefix"},
      {"quantity with a trailing blank", set(&TxRequest::gas, "0x5208 "), "E_TX_PARAMS: gas: invalid hex string"},
      {"nonce big integer", set(&TxRequest::nonce, Field::BigInteger()), "bad type"},
      {"order: chainId before value", both(set(&TxRequest::chain_id, "x"), set(&TxRequest::value, Field::BigInteger())),
       "E_TX_PARAMS: chainId: hex string without 0x prefix"},
      {"order: big integer before a later text",
       both(set(&TxRequest::tip, Field::BigInteger()), set(&TxRequest::gas, "x")), "bad type"},
      {"order: to before the quantities",
       both(set(&TxRequest::to, "x"), set(&TxRequest::chain_id, Field::BigInteger())), "E_TO"},
      {"order: a bad quantity before the bounds",
       both(set(&TxRequest::nonce, "0x10000000000000000"), set(&TxRequest::value, "0x00")),
       "E_TX_PARAMS: value: hex number with leading zero digits"},
      // Quantity forms and bounds.
      {"0X and upper-case digits", set(&TxRequest::chain_id, "0X1F"), ""},
      {"chainId zero", set(&TxRequest::chain_id, "0x0"), ""},
      {"chainId 2^256-1", set(&TxRequest::chain_id, "0x" + k64f), ""},
      {"tip and feeCap 2^256-1", both(set(&TxRequest::tip, "0x" + k64f), set(&TxRequest::fee_cap, "0x" + k64f)), ""},
      {"value 2^256-1", set(&TxRequest::value, "0x" + k64f), ""},
      {"nonce 2^64-1", set(&TxRequest::nonce, "0xffffffffffffffff"), ""},
      {"nonce 2^64", set(&TxRequest::nonce, "0x10000000000000000"), "E_TX_PARAMS"},
      {"gas 2^64-1", set(&TxRequest::gas, "0xffffffffffffffff"), ""},
      {"gas 2^64", set(&TxRequest::gas, "0x10000000000000000"), "E_TX_PARAMS"},
      {"gas 2^256-1", set(&TxRequest::gas, "0x" + k64f), "E_TX_PARAMS"},
      {"feeCap equal to tip", set(&TxRequest::fee_cap, "0x3b9aca00"), ""},
      {"feeCap one below tip", set(&TxRequest::fee_cap, "0x3b9ac9ff"), "E_TX_PARAMS"},
      {"feeCap and tip zero", both(set(&TxRequest::tip, "0x0"), set(&TxRequest::fee_cap, "0x0")), ""},
  };
}

TEST(TxRequest, TransferReading) {
  std::vector<Case> cases = shared_cases();
  // Values of `from` and `data` that would fail a call are accepted here, and data does not make
  // up for a value of 0.
  const std::vector<Case> own = {
      {"value zero", set(&TxRequest::value, "0x0"), "E_TX_PARAMS"},
      // from and data are not read.
      {"from ignored", set(&TxRequest::from, Field::BigInteger()), ""},
      {"data ignored", set(&TxRequest::data, "not hex"), ""},
      {"value zero with data still refused", both(set(&TxRequest::value, "0x0"), set(&TxRequest::data, "0x01")),
       "E_TX_PARAMS"},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  for (const Case& c : cases) EXPECT_EQ(transfer_error(c.change), c.error) << c.name;
}

TEST(TxRequest, CallReading) {
  const std::string held = held_address().String();
  std::string held_lower = held;
  std::string held_upper = held;
  // The Q at index 0 is left alone; the rest is changed in letter case only, so both spellings
  // still name the held wallet.
  for (std::size_t i = 1; i < held.size(); ++i) {
    held_lower[i] = static_cast<char>(std::tolower(held[i]));
    held_upper[i] = static_cast<char>(std::toupper(held[i]));
  }
  std::vector<Case> cases = shared_cases();
  // A byte of data takes two hex digits, so 2 * 49152 digits are exactly at the limit. Oversized
  // text that is also malformed gets "E_TX_PARAMS: data", because the form is checked first. A
  // single 0x00 byte is enough for a value of 0, as the length of the data counts and not its
  // content, while "0x" and "" hold no bytes.
  const std::vector<Case> own = {
      // from: the held wallet's address in any letter case, trimmed; otherwise "E_FROM", before `to`.
      {"from lower case", set(&TxRequest::from, held_lower), ""},
      {"from upper case", set(&TxRequest::from, held_upper), ""},
      {"from trimmed", set(&TxRequest::from, "\u00A0" + held + " "), ""},
      {"from another wallet", set(&TxRequest::from, other_address_text()), "E_FROM"},
      {"from missing", set(&TxRequest::from, Field()), "E_FROM"},
      {"from not an address", set(&TxRequest::from, "Q12"), "E_FROM"},
      {"from big integer", set(&TxRequest::from, Field::BigInteger()), "bad type"},
      {"order: from before to", both(set(&TxRequest::from, Field()), set(&TxRequest::to, Field())), "E_FROM"},
      // data: optional hex data, at most 49,152 bytes; checked after `to`, before the quantities.
      {"data missing", both(set(&TxRequest::data, Field()), set(&TxRequest::value, "0x1")), ""},
      {"data 0X", both(set(&TxRequest::data, "0X"), set(&TxRequest::value, "0x1")), ""},
      {"data upper case", set(&TxRequest::data, "0XA9059CBB"), ""},
      {"data odd", set(&TxRequest::data, "0xabc"), "E_TX_PARAMS: data"},
      {"data without prefix", set(&TxRequest::data, "abcd"), "E_TX_PARAMS: data"},
      {"data a number", set(&TxRequest::data, "<number: 5>"), "E_TX_PARAMS: data"},
      {"data a blank", set(&TxRequest::data, " "), "E_TX_PARAMS: data"},
      {"data big integer", set(&TxRequest::data, Field::BigInteger()), "bad type"},
      {"data 49,152 bytes", set(&TxRequest::data, "0x" + std::string(2 * 49152, 'a')), ""},
      {"data 49,153 bytes", set(&TxRequest::data, "0x" + std::string(2 * 49153, 'a')), "E_DATA_BIG"},
      {"data too big and not hex", set(&TxRequest::data, "0x" + std::string(2 * 49153, 'a') + "z"),
       "E_TX_PARAMS: data"},
      {"data too big and odd", set(&TxRequest::data, "0x" + std::string(2 * 49153 + 1, 'a')), "E_TX_PARAMS: data"},
      {"order: to before data", both(set(&TxRequest::to, "x"), set(&TxRequest::data, "x")), "E_TO"},
      {"order: data before quantities", both(set(&TxRequest::data, "x"), set(&TxRequest::chain_id, "x")),
       "E_TX_PARAMS: data"},
      // value 0 needs call data.
      {"value zero with data", set(&TxRequest::value, "0x0"), ""},
      {"value zero, data 0x", both(set(&TxRequest::value, "0x0"), set(&TxRequest::data, "0x")), "E_TX_PARAMS"},
      {"value zero, data empty", both(set(&TxRequest::value, "0x0"), set(&TxRequest::data, "")), "E_TX_PARAMS"},
      {"value zero, data null", both(set(&TxRequest::value, "0x0"), set(&TxRequest::data, Field::Null())),
       "E_TX_PARAMS"},
      {"value zero, no data", both(set(&TxRequest::value, "0x0"), set(&TxRequest::data, Field())), "E_TX_PARAMS"},
      {"value zero with a zero byte of data", both(set(&TxRequest::value, "0x0"), set(&TxRequest::data, "0x00")), ""},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  for (const Case& c : cases) EXPECT_EQ(call_error(c.change), c.error) << c.name;
}

TEST(TxRequest, ReadValues) {
  TxRequest r = valid_request();
  r.to = Field::Text("  " + other_address_text() + "  ");
  // Mixed letter case, and a trailing zero byte that must be kept.
  r.data = Field::Text("0xA9059cbb00");
  r.nonce = Field::Text("0xffffffffffffffff");
  Result<TxParams> params = ReadCallRequest(r, held_address());
  ASSERT_TRUE(params) << params.error();
  EXPECT_EQ(params->to, NewAddressFromString(other_address_text()).value());
  EXPECT_EQ(params->data, (Bytes{0xA9, 0x05, 0x9C, 0xBB, 0x00}));
  // 0x137af is 65536 + 3 * 4096 + 7 * 256 + 175.
  EXPECT_EQ(params->chain_id, Uint256::FromUint64(79791));
  // The largest nonce that passes, so narrowing it to 64 bits loses nothing.
  EXPECT_EQ(params->nonce, UINT64_MAX);
  EXPECT_EQ(params->tip, Uint256::FromUint64(1000000000));
  EXPECT_EQ(params->fee_cap, Uint256::FromUint64(30000000000));
  EXPECT_EQ(params->gas, 21000u);
  EXPECT_EQ(params->value, Uint256::FromUint64(1000000000000000000));

  // The same request still holds call data, which the transfer reading leaves out of its result.
  Result<TxParams> transfer = ReadTransferRequest(r);
  ASSERT_TRUE(transfer) << transfer.error();
  EXPECT_TRUE(transfer->data.empty());
}

TEST(TxRequest, ReadTextGivesTheDescriptiveTexts) {
  EXPECT_EQ(ReadText(Field()).value(), "<undefined>");
  EXPECT_EQ(ReadText(Field::Null()).value(), "<null>");
  // An empty text stays empty, unlike a missing field, so a quantity can be reported as "empty hex
  // string".
  EXPECT_EQ(ReadText(Field::Text("")).value(), "");
  EXPECT_EQ(ReadText(Field::BigInteger()).error(), "bad type");
}

TEST(TxRequest, HexDataUsesTheGivenNameAndLimit) {
  EXPECT_EQ(hexData(Field::Text("0xzz"), "input", 10).error(), "E_TX_PARAMS: input");
  // 22 digits are 11 bytes, one over the limit of 10; the 20 digits below are exactly 10.
  EXPECT_EQ(hexData(Field::Text("0x" + std::string(22, '0')), "input", 10).error(), "E_DATA_BIG");
  EXPECT_EQ(hexData(Field::Text("0x" + std::string(20, '0')), "input", 10).value(), Bytes(10, 0));
  // An undefined field returns before the limit is looked at, so a limit of 0 is no error.
  EXPECT_EQ(hexData(Field(), "input", 0).value(), Bytes{});
  // The kind decides, not the text: a page string that reads "<undefined>" is refused as hex,
  // while a truly undefined field gives no bytes.
  EXPECT_EQ(hexData(Field::Text("<undefined>"), "input", 10).error(), "E_TX_PARAMS: input");
}

}  // namespace
}  // namespace vltr
