/*
 * Checks the JSON reader, the selector lookup and encoding by name against known texts and bytes.
 * Several tests share the token ABI below; the others parse small texts of their own, aimed at
 * rules such as numbering, letter case or the order of failures. Encoded words here are 64 bytes
 * long, so a call with an address and a number takes 4 + 2 * 64 = 132 bytes.
 */
#include "signer/abi/abi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vltr::abi {
namespace {

// Some functions leave out stateMutability or outputs, and the last inputs of Transfer and Short
// have empty names, so the tests can see what the reader does with absent and unnamed parts.
constexpr std::string_view kTokenAbi = R"([
{"type":"function","name":"balanceOf","stateMutability":"view","inputs":[{"name":"owner","type":"address"}],"outputs":[{"name":"","type":"uint256"}]},
{"type":"function","name":"decimals","stateMutability":"view","inputs":[],"outputs":[{"name":"","type":"uint8"}]},
{"type":"function","name":"symbol","stateMutability":"view","inputs":[],"outputs":[{"name":"","type":"string"}]},
{"type":"function","name":"name","stateMutability":"view","inputs":[],"outputs":[{"name":"","type":"string"}]},
{"type":"function","name":"transfer","inputs":[{"name":"to","type":"address"},{"name":"amount","type":"uint256"}],"outputs":[{"name":"","type":"bool"}]},
{"type":"function","name":"approve","inputs":[{"name":"spender","type":"address"},{"name":"amount","type":"uint256"}]},
{"type":"function","name":"transferFrom","inputs":[{"name":"from","type":"address"},{"name":"to","type":"address"},{"name":"amount","type":"uint256"}]},
{"type":"function","name":"increaseAllowance","inputs":[{"name":"spender","type":"address"},{"name":"addedValue","type":"uint256"}]},
{"type":"function","name":"setApprovalForAll","inputs":[{"name":"operator","type":"address"},{"name":"approved","type":"bool"}]},
{"type":"event","name":"Transfer","inputs":[{"name":"from","type":"address","indexed":true},{"name":"to","type":"address","indexed":true},{"name":"","type":"uint256"}]},
{"type":"error","name":"Short","inputs":[{"name":"","type":"uint256"}]}
])";

// Uses EXPECT_TRUE because a fatal ASSERT returns without a value and cannot stand in a function
// with a result. A failed parse is recorded and gives an empty ABI, so the caller's lookups fail
// instead of reading a missing value.
ABI token_abi() {
  Result<ABI> abi = JSON(kTokenAbi);
  EXPECT_TRUE(abi.ok()) << abi.error();
  return abi.ok() ? std::move(*abi) : ABI{};
}

// Selectors of the published token interface: signature texts do not depend on the word size.
TEST(AbiJson, SignaturesAndSelectors) {
  const ABI abi = token_abi();
  // Each row is the name, the signature text and the selector, which is the first four bytes of
  // the Keccak-256 hash of that text.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"balanceOf", "balanceOf(address)", "70a08231"},
      {"decimals", "decimals()", "313ce567"},
      {"symbol", "symbol()", "95d89b41"},
      {"name", "name()", "06fdde03"},
      {"transfer", "transfer(address,uint256)", "a9059cbb"},
      {"approve", "approve(address,uint256)", "095ea7b3"},
      {"transferFrom", "transferFrom(address,address,uint256)", "23b872dd"},
      {"increaseAllowance", "increaseAllowance(address,uint256)", "39509351"},
      {"setApprovalForAll", "setApprovalForAll(address,bool)", "a22cb465"},
  };
  // Equal counts, with each name found below, mean that no function was added or lost.
  ASSERT_EQ(abi.Methods.size(), cases.size());
  for (const auto& [name, sig, id] : cases) {
    const Method& m = abi.Methods.at(name);
    EXPECT_EQ(m.Sig, sig);
    EXPECT_EQ(to_hex(m.ID), id) << name;
    EXPECT_EQ(m.RawName, name);
    EXPECT_EQ(m.Type, FunctionType::Function);
  }
}

TEST(AbiJson, DisplayTextsEventsAndErrors) {
  const ABI abi = token_abi();
  // transfer has no stateMutability in the JSON, so no word stands between the inputs and returns;
  // balanceOf shows view there.
  EXPECT_EQ(abi.Methods.at("transfer").String(), "function transfer(address to, uint256 amount) returns(bool)");
  EXPECT_EQ(abi.Methods.at("balanceOf").String(), "function balanceOf(address owner) view returns(uint256)");
  EXPECT_EQ(abi.Methods.at("decimals").String(), "function decimals() view returns(uint8)");

  const Event& e = abi.Events.at("Transfer");
  // The third input has an empty name and becomes arg2, from its position counted from zero.
  EXPECT_EQ(e.String(), "event Transfer(address indexed from, address indexed to, uint256 arg2)");
  EXPECT_EQ(e.Inputs.items[2].Name, "arg2");
  // Argument names and indexed appear in the display text but not in the signature.
  EXPECT_EQ(e.Sig, "Transfer(address,address,uint256)");
  EXPECT_EQ(to_hex(e.ID), "ddf252ad1be2c89b69c2b068fc378daa952ba7f163c4a11628f55a4df523b3ef");

  const Error& err = abi.Errors.at("Short");
  EXPECT_EQ(err.String(), "error Short(uint256 arg0)");
  EXPECT_EQ(err.Sig, "Short(uint256)");
  EXPECT_EQ(err.ID.size(), 32U);
}

TEST(AbiJson, KeysMatchWithoutLetterCase) {
  // The JSON parser turns the escape in the last key into the long s, which key_is folds to s, so
  // the key reads as stateMutability. The selector must equal the one for the usual spelling,
  // since the letter case of keys does not enter the signature.
  const Result<ABI> abi = JSON(
      R"([{"Type":"function","NAME":"transfer","INPUTS":[{"Name":"to","TYPE":"address"},{"name":"amount","type":"uint256"}],"\u017FtateMutability":"payable"}])");
  ASSERT_TRUE(abi.ok()) << abi.error();
  const Method& m = abi->Methods.at("transfer");
  EXPECT_EQ(to_hex(m.ID), "a9059cbb");
  EXPECT_EQ(m.StateMutability, "payable");
  // Outputs are absent, which still leaves empty parentheses after returns.
  EXPECT_EQ(m.String(), "function transfer(address to, uint256 amount) payable returns()");
}

TEST(AbiJson, RepeatedNamesAreNumbered) {
  // Three functions share a name and differ in their inputs: the first keeps foo, the second
  // becomes foo0 and the third foo1. Their signatures all keep foo, because a number in that text
  // would change the selector.
  const Result<ABI> abi = JSON(R"([{"type":"function","name":"foo"},
      {"type":"function","name":"foo","inputs":[{"name":"a","type":"uint8"}]},
      {"type":"function","name":"foo","inputs":[{"name":"b","type":"bool"}]},
      {"type":"event","name":"E"},{"type":"event","name":"E"}])");
  ASSERT_TRUE(abi.ok()) << abi.error();
  EXPECT_EQ(abi->Methods.at("foo").Sig, "foo()");
  EXPECT_EQ(abi->Methods.at("foo0").Sig, "foo(uint8)");
  EXPECT_EQ(abi->Methods.at("foo1").Sig, "foo(bool)");
  EXPECT_EQ(abi->Methods.at("foo1").RawName, "foo");
  EXPECT_EQ(abi->Methods.at("foo1").Name, "foo1");
  // Events have a numbering of their own, so the second E gets 0 although the functions have
  // already used 0 and 1.
  EXPECT_EQ(abi->Events.count("E0"), 1U);
}

TEST(AbiJson, EmptyNullAndTrailingText) {
  // The texts with something after the array are accepted because reading stops at the end of the
  // first value.
  for (const std::string_view text : {"[]", "null", "  [] trailing {", "[]]"}) {
    const Result<ABI> abi = JSON(text);
    ASSERT_TRUE(abi.ok()) << text << ": " << abi.error();
    EXPECT_TRUE(abi->Methods.empty());
  }
}

TEST(AbiJson, SpecialEntries) {
  const Result<ABI> abi = JSON(R"([{"type":"constructor","inputs":[{"name":"a","type":"uint8"}]},
      {"type":"constructor","inputs":[{"name":"b","type":"bool"}],"stateMutability":"payable"},
      {"type":"fallback"},{"type":"receive","stateMutability":"payable"}])");
  ASSERT_TRUE(abi.ok()) << abi.error();
  // The second constructor replaced the first, so the input is bool b rather than uint8 a.
  EXPECT_EQ(abi->Constructor.String(), "constructor(bool b) payable returns()");
  EXPECT_TRUE(abi->Constructor.Sig.empty());
  EXPECT_TRUE(abi->Constructor.ID.empty());
  EXPECT_EQ(abi->Fallback.String(), "fallback() returns()");
  EXPECT_EQ(abi->Receive.String(), "receive() payable returns()");
  // The empty name picks the constructor, so the result is one 64-byte word for the bool with no
  // selector before it.
  const Result<Bytes> packed = abi->Pack("", {Value{true}});
  ASSERT_TRUE(packed.ok()) << packed.error();
  EXPECT_EQ(packed->size(), 64U);
}

struct JsonErrorCase {
  std::string text;
  std::string error;  // a prefix when it ends in "…"
};

TEST(AbiJson, FailuresAndTheirPrecedence) {
  // Several texts hold two faults at once, and the expected message shows which one is reported.
  // With a bad output type and a name that is a number, swapping the order of inputs and outputs
  // swaps the message.
  const std::vector<JsonErrorCase> cases = {
      {R"([{"type":"Function","name":"f"}])", "abi: could not recognize type Function of field f"},
      {R"([{"name":"f"}])", "abi: could not recognize type  of field f"},
      {R"([null])", "abi: could not recognize type  of field "},
      {R"([{"type":"fallback"},{"type":"fallback"}])", "only single fallback is allowed"},
      {R"([{"type":"receive","stateMutability":"payable"},{"type":"receive"}])", "only single receive is allowed"},
      {R"([{"type":"receive"}])", "the statemutability of receive can only be payable"},
      {R"([{"type":"function","name":"f","inputs":[{"type":"uint"}]}])", "unsupported arg type: uint"},
      {R"([{"type":"function","name":"f","inputs":[null]}])", "invalid type ''"},
      // An argument failure anywhere wins over an unknown entry type before it.
      {R"([{"type":"bogus"},{"type":"function","inputs":[{"type":"bytes0"}]}])", "unsupported arg type: bytes0"},
      // The first argument failure in document order wins.
      {R"([{"type":"function","outputs":[{"type":"uint"}],"inputs":[{"name":1}]}])", "unsupported arg type: uint"},
      {R"([{"type":"function","inputs":[{"name":1}],"outputs":[{"type":"uint"}]}])", "argument json err: json: …"},
      {R"([{"type":"function","inputs":[{"type":"tuple","components":[{"name":"a","type":"uint"}]}]}])",
       "unsupported arg type: uint"},
      {R"([{"type":"function","inputs":[{"type":"tuple","components":[3]}]}])", "argument json err: json: …"},
      {R"([{"type":"function","inputs":[{"type":"uint8","indexed":"yes"}]}])", "argument json err: json: …"},
      {R"([{"type":"function","inputs":[5]}])", "argument json err: json: …"},
      // A syntax error comes before every other failure.
      {R"([{"type":"function","inputs":[{"type":"uint"}]}, {)", "json: …"},
      {R"([{"type":"event","anonymous":1}])", "json: …"},
      {R"([{"type":5}])", "json: …"},
      {R"({"type":"function"})", "json: …"},
      {R"([1])", "json: …"},
      {"", "json: …"},
  };
  for (const auto& c : cases) {
    const Result<ABI> abi = JSON(c.text);
    ASSERT_FALSE(abi.ok()) << c.text;
    // The ellipsis takes three bytes in UTF-8, so three are cut: an expected text of 9 bytes,
    // "json: " and the ellipsis, leaves 6 bytes to compare.
    if (c.error.ends_with("…")) {
      EXPECT_TRUE(abi.error().starts_with(c.error.substr(0, c.error.size() - 3))) << c.text << ": " << abi.error();
    } else {
      EXPECT_EQ(abi.error(), c.error) << c.text;
    }
  }
}

TEST(AbiJson, TypeTextIsKeptInTheSignature) {
  // The trailing space in the type is accepted and not trimmed, so this signature differs from
  // f(uint256).
  const Result<ABI> abi = JSON(R"([{"type":"function","name":"f","inputs":[{"name":"x","type":"uint256 "}]}])");
  ASSERT_TRUE(abi.ok()) << abi.error();
  EXPECT_EQ(abi->Methods.at("f").Sig, "f(uint256 )");
}

TEST(MethodById, FindsBySelector) {
  const ABI abi = token_abi();
  // The fifth byte stands where the arguments of a call would begin: the lookup accepts longer
  // data and goes by the first four bytes.
  const Bytes transfer = {0xa9, 0x05, 0x9c, 0xbb, 0xFF};
  const Result<const Method*> m = abi.MethodById(transfer);
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_EQ((*m)->Name, "transfer");
  // Three bytes cannot hold a selector, which is a different error from four bytes that match no
  // method.
  EXPECT_EQ(abi.MethodById(Bytes{1, 2, 3}).error(), "data too short (3 bytes) for abi method lookup");
  EXPECT_EQ(abi.MethodById(Bytes{0xde, 0xad, 0xbe, 0xef}).error(), "no method with id: 0xdeadbeef");
}

TEST(AbiCodec, PackAndUnpackByName) {
  const ABI abi = token_abi();
  Address to;
  // The same value in every byte makes the address easy to recognise in the encoded call.
  to.bytes.fill(0x42);
  const Result<Bytes> call = abi.Pack("transfer", {Value{to}, Value{BigInt{false, Uint512::from_u64(1)}}});
  ASSERT_TRUE(call.ok()) << call.error();
  ASSERT_EQ(call->size(), 132U);
  EXPECT_EQ(to_hex(ByteView(*call).first(4)), "a9059cbb");
  // Bytes 4 to 67 are the first word. The address fills all 64 of them, so there is no padding to
  // skip.
  EXPECT_EQ(Bytes(call->begin() + 4, call->begin() + 68), Bytes(64, 0x42));
  EXPECT_EQ(call->back(), 1);
  // The number is big-endian: 1 sits in the last byte, and the 63 bytes before it, from 68 to 130,
  // are zero.
  EXPECT_TRUE(std::all_of(call->begin() + 68, call->end() - 1, [](std::uint8_t b) { return b == 0; }));

  // name takes no arguments, so the call is its selector alone.
  EXPECT_EQ(to_hex(abi.Pack("name", {}).value()), "06fdde03");
  EXPECT_EQ(abi.Pack("burn", {}).error(), "method 'burn' not found");

  // One word holding 8, the way a uint8 result arrives.
  Bytes eight(64, 0);
  eight.back() = 8;
  const Result<std::vector<Value>> decimals = abi.Unpack("decimals", eight);
  ASSERT_TRUE(decimals.ok()) << decimals.error();
  EXPECT_EQ(decimals->front(), Value{std::uint8_t{8}});
  // approve lists no outputs in the JSON, so there is nothing to decode and the result is an empty
  // list, not an error.
  EXPECT_TRUE(abi.Unpack("approve", eight).value().empty());
  EXPECT_EQ(abi.Unpack("mint", eight).error(), "abi: could not locate named method or event: mint");

  // 65 bytes are not a whole number of words. The first byte becomes a quote to exercise the
  // escape and the last is a printable A, so the message shows both beside the hexadecimal forms;
  // the byte list gives them as 34 and 65.
  Bytes odd = eight;
  odd.push_back('A');
  odd[0] = '"';
  EXPECT_TRUE(abi.Unpack("decimals", odd).error().starts_with("abi: improperly formatted output: \"\\\"\\x00"));
  EXPECT_TRUE(abi.Unpack("decimals", odd)
                  .error()
                  .ends_with("\\x08A\" - Bytes: [34 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                             "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                             "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 8 65]"));
  // The same bytes decode through the method's own outputs: the extra byte is ignored.
  EXPECT_TRUE(abi.Methods.at("decimals").Outputs.Unpack(eight).ok());
  Bytes eight_and_more = eight;
  eight_and_more.push_back(0);
  EXPECT_TRUE(abi.Methods.at("decimals").Outputs.Unpack(eight_and_more).ok());
}

}  // namespace
}  // namespace vltr::abi
