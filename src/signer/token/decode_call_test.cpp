/*
 * Checks decodeCall and bracket_depth with hand-built hex data and with data packed by the same
 * ABI code that decodes it. word and sample_address supply fixed-width arguments, show_call packs
 * one text for an ABI's first method, and decode reports an unexpected error as a test failure.
 * expect_unrecognised states what a refused call looks like: the selector, if there is one, and
 * defaults everywhere else. The limits are tested on both sides, at the last accepted value and
 * one past it.
 */
#include "signer/token/decode_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signer/abi/abi.h"
#include "signer/token/token_abis.h"
#include "signer/wallet/address.h"

namespace vltr::token {
namespace {

// One 64-byte word in hex, big-endian. Digits are filled in from the right until the value runs
// out, so 1000 ends in 3e8 and 0 leaves the zeros untouched.
std::string word(std::uint64_t value) {
  std::string hex(128, '0');
  for (int i = 127; value != 0; --i, value >>= 4) hex[i] = "0123456789abcdef"[value & 0xF];
  return hex;
}

// The bytes run 1, 4, 7 and so on, so a shifted or reversed address would not compare equal.
Address sample_address() {
  Address address;
  for (std::size_t i = 0; i < address.bytes.size(); ++i) address.bytes[i] = static_cast<std::uint8_t>(3 * i + 1);
  return address;
}

// The address follows the selector directly, with no padding before the amount's word.
const std::string kTransfer = "0xa9059cbb" + to_hex(sample_address().bytes) + word(1000);

// A site's ABI with one method taking a text, and call data for it.
const std::string kShowAbi = R"([{"type":"function","name":"show","inputs":[{"name":"text","type":"string"}]}])";

// The ABI must parse and hold at least one method, as both are used unchecked. The selector comes
// from that method too, so a changed name or input type still gives matching call data.
std::string show_call(const std::string& text, std::string_view abi_text = kShowAbi) {
  const abi::ABI parsed = *abi::JSON(abi_text);
  const abi::Method& method = parsed.Methods.begin()->second;
  return "0x" + to_hex(method.ID) + to_hex(*method.Inputs.Pack({abi::Value{text}}));
}

// Returns a default description after an error, so that the caller's later checks fail normally
// instead of reading a missing value.
CallDescription decode(std::string_view data, std::optional<std::string_view> site = std::nullopt) {
  Result<CallDescription> description = decodeCall(data, site);
  EXPECT_TRUE(description.ok()) << description.error();
  return description ? *description : CallDescription{};
}

// The selector is compared as given, so data under 4 bytes is expected with an empty one.
void expect_unrecognised(const CallDescription& d, std::string_view selector) {
  EXPECT_EQ(d.source, "none");
  EXPECT_EQ(d.selector, selector);
  EXPECT_EQ(d.name, "");
  EXPECT_EQ(d.signature, "");
  EXPECT_TRUE(d.args.empty());
  EXPECT_FALSE(d.truncated);
}

TEST(DecodeCall, RefusesOnlyDataThatIsNotHexOrTooLong) {
  const struct {
    std::string data;
    std::string error;
  } cases[] = {
      {"", "E_TX_PARAMS: data"},
      {"abcd", "E_TX_PARAMS: data"},
      {"0xabc", "E_TX_PARAMS: data"},
      {"0xzz", "E_TX_PARAMS: data"},
      {"<undefined>", "E_TX_PARAMS: data"},
      {"0x" + std::string(2 * 49153, '0'), "E_DATA_BIG"},
  };
  // ASSERT stops before error() is read from a success, and the message shows only the start of
  // the data, since one case has nearly 100,000 digits.
  for (const auto& c : cases) {
    Result<CallDescription> d = decodeCall(c.data, std::nullopt);
    ASSERT_FALSE(d.ok()) << c.data.substr(0, 20);
    EXPECT_EQ(d.error(), c.error);
  }
  // Exactly 49,152 bytes pass the size check; the refused case above has one more.
  expect_unrecognised(decode("0x" + std::string(2 * 49152, '0')), "0x00000000");
}

TEST(DecodeCall, ShortOrUnknownDataKeepsTheDefaults) {
  expect_unrecognised(decode("0x"), "");
  expect_unrecognised(decode("0xa9059c"), "");
  // The blank and the line break around the data are trimmed, and the selector is written in lower
  // case.
  expect_unrecognised(decode(" 0xDEADBEEF\n"), "0xdeadbeef");
  expect_unrecognised(decode("0xa9059cbb"), "0xa9059cbb");  // the selector alone has no arguments
}

TEST(DecodeCall, RecognisesTheCommonTokenMethods) {
  const CallDescription d = decode(kTransfer);
  EXPECT_EQ(d.source, "builtin");
  EXPECT_EQ(d.selector, "0xa9059cbb");
  EXPECT_EQ(d.name, "transfer");
  EXPECT_EQ(d.signature, "transfer(address,uint256)");
  ASSERT_EQ(d.args.size(), 2u);
  EXPECT_EQ(d.args[0].name, "to");
  EXPECT_EQ(d.args[0].type, "address");
  EXPECT_EQ(d.args[0].value, sample_address().String());
  EXPECT_EQ(d.args[1].name, "amount");
  EXPECT_EQ(d.args[1].type, "uint256");
  EXPECT_EQ(d.args[1].value, "1000");
  EXPECT_FALSE(d.truncated);

  // A boolean takes a whole word, and 1 reads as true. The next test shows that 2 is refused.
  const CallDescription approval = decode("0xa22cb465" + to_hex(sample_address().bytes) + word(1));
  EXPECT_EQ(approval.name, "setApprovalForAll");
  ASSERT_EQ(approval.args.size(), 2u);
  EXPECT_EQ(approval.args[1].type, "bool");
  EXPECT_EQ(approval.args[1].value, "true");
}

TEST(DecodeCall, DataThatDoesNotEncodeBackIsNotDescribed) {
  // A site ABI that would read the transfer selector differently is never asked.
  const std::string site =
      R"([{"type":"function","name":"transfer","inputs":[{"name":"to","type":"address"},{"name":"amount","type":"uint256"}]}])";
  // The text's data starts with an offset word. Below, that word is replaced by the offset 128 and
  // a zero word, so the offset skips two 64-byte words and reaches the same length and text.
  const std::string show = show_call("hello");
  const std::string cases[] = {
      kTransfer + "00",                                         // one trailing byte
      kTransfer + word(0),                                      // a trailing word
      kTransfer.substr(0, kTransfer.size() - 2),                // a byte short
      "0xa22cb465" + to_hex(sample_address().bytes) + word(2),  // a boolean word of 2
  };
  // The first 10 characters are "0x" and the selector's 8 digits, which stay even though the
  // arguments are refused.
  for (const std::string& data : cases) expect_unrecognised(decode(data, site), data.substr(0, 10));

  // The same text behind another offset, and with non-zero filler after it.
  const std::string moved = show.substr(0, 10) + word(128) + word(0) + show.substr(10 + 128);
  // "hello" fills only 5 bytes of its word, so the last digit belongs to the filler and changing
  // it leaves the text as it was.
  std::string dirty = show;
  dirty[dirty.size() - 1] = '1';
  // The unchanged data is recognised, so the two refusals that follow come from the altered bytes
  // alone.
  EXPECT_EQ(decode(show, kShowAbi).source, "site");
  expect_unrecognised(decode(moved, kShowAbi), show.substr(0, 10));
  expect_unrecognised(decode(dirty, kShowAbi), show.substr(0, 10));
}

TEST(DecodeCall, SiteAbiDescribesWhatTheCommonMethodsDoNot) {
  const CallDescription d = decode(show_call("hi \"you\""), kShowAbi);
  EXPECT_EQ(d.source, "site");
  EXPECT_EQ(d.name, "show");
  EXPECT_EQ(d.signature, "show(string)");
  ASSERT_EQ(d.args.size(), 1u);
  EXPECT_EQ(d.args[0].name, "text");
  EXPECT_EQ(d.args[0].type, "string");
  // The value is the quoted form, so quotes within the text arrive escaped.
  EXPECT_EQ(d.args[0].value, R"("hi \"you\"")");
}

// Each call is packed with the ABI under test, so its selector is found there and the names alone
// decide. An unnamed input passes.
TEST(DecodeCall, SiteNamesMustBeIdentifiers) {
  const struct {
    std::string abi;
    bool recognised;
  } cases[] = {
      {R"([{"type":"function","name":"sh-ow","inputs":[{"name":"text","type":"string"}]}])", false},
      {R"([{"type":"function","name":"show","inputs":[{"name":"1x","type":"string"}]}])", false},
      {R"([{"type":"function","name":"show","inputs":[{"name":"","type":"string"}]}])", true},
      {R"([{"type":"function","name":"$show_2","inputs":[{"name":"_t$","type":"string"}]}])", true},
  };
  for (const auto& c : cases) {
    const CallDescription d = decode(show_call("x", c.abi), c.abi);
    EXPECT_EQ(d.source, c.recognised ? "site" : "none") << c.abi;
  }
}

TEST(DecodeCall, SiteAbiLimits) {
  const std::string call = show_call("x");
  // Builds 499 methods without inputs and then show, the one being called. Dropping the first
  // character of a list and putting a new opening in front adds one more entry.
  std::string many_methods = "[";
  for (int i = 0; i < 499; ++i)
    many_methods += R"({"type":"function","name":"f)" + std::to_string(i) + R"(","inputs":[]},)";
  many_methods += kShowAbi.substr(1);  // the 500th method, and the closing bracket
  const std::string too_many = R"([{"type":"function","name":"extra","inputs":[]},)" + many_methods.substr(1);
  // Events and errors are not methods.
  const std::string with_event = R"([{"type":"event","name":"E","inputs":[]},)" + many_methods.substr(1);

  // Blanks after the JSON change its size but not its meaning, so one more blank is the only
  // difference between acceptance and refusal.
  std::string at_size = kShowAbi;
  at_size.resize(65536, ' ');
  const std::string over_size = at_size + " ";

  // The bracket cases add text after a complete ABI, which still parses, so the depth check alone
  // decides. The ABI itself is 4 deep, and the added brackets start again from zero. In the
  // unbalanced case the closers first take the depth below zero, so the openers that follow do not
  // pass 6.
  const struct {
    std::string label;
    std::optional<std::string> abi;
    bool recognised;
  } cases[] = {
      {"no site ABI", std::nullopt, false},
      {"empty", std::string(), false},
      {"not JSON", std::string("[{"), false},
      {"500 methods", many_methods, true},
      {"501 methods", too_many, false},
      {"500 methods and an event", with_event, true},
      {"65,536 bytes", at_size, true},
      {"65,537 bytes", over_size, false},
      {"depth 6", kShowAbi + "[[[[[[]]]]]]", true},
      {"depth 7", kShowAbi + "[[[[[[[]]]]]]]", false},
      {"brackets in a string", kShowAbi + R"( "[[[[[[[[[[" )", true},
      {"escaped quote in a string", kShowAbi + R"( "\"[[[[[[[[[[" )", true},
      {"unbalanced closing", kShowAbi + "]]]]]]]][[[[[[[[[[", true},
  };
  for (const auto& c : cases) {
    // Filled only when the case has a text, which keeps a missing ABI apart from an empty one. The
    // view points into the table, which outlives the call.
    std::optional<std::string_view> site;
    if (c.abi) site = *c.abi;
    EXPECT_EQ(decode(call, site).source, c.recognised ? "site" : "none") << c.label;
  }
}

TEST(DecodeCall, LongDisplayTextsAreCutAtACharacterBoundary) {
  const CallDescription ascii = decode(show_call(std::string(400, 'a')), kShowAbi);
  ASSERT_EQ(ascii.args.size(), 1u);
  // The opening quote and 299 letters make 300 bytes; the remaining letters and the closing quote
  // are cut off.
  EXPECT_EQ(ascii.args[0].value, "\"" + std::string(299, 'a') + "\u2026");
  EXPECT_TRUE(ascii.truncated);

  std::string euros;
  for (int i = 0; i < 150; ++i) euros += "\u20AC";
  const CallDescription wide = decode(show_call(euros), kShowAbi);
  ASSERT_EQ(wide.args.size(), 1u);
  // The quote and 99 signs take 298 bytes. The next sign would end at byte 301, so it is dropped
  // whole.
  EXPECT_EQ(wide.args[0].value, "\"" + euros.substr(0, 3 * 99) + "\u2026");

  // With its two quotes this text is exactly 300 bytes, the longest that stays uncut.
  const CallDescription fits = decode(show_call(std::string(298, 'a')), kShowAbi);
  EXPECT_EQ(fits.args[0].value.size(), 300u);
  EXPECT_FALSE(fits.truncated);
}

TEST(BracketDepth, CountsOnlyOutsideStrings) {
  const struct {
    std::string json;
    std::size_t depth;
  } cases[] = {
      {"", 0},
      {"{}", 1},
      {"[{\"a\":[1]}]", 3},
      {"\"[[[\"", 0},
      {"\"\\\"[[[\" [", 1},
      {"\"\\\\\" [[", 2},  // an escaped backslash ends the escape
      {"]]][[[[", 1},
      {"[[]][", 2},
  };
  // Closers before any opener do not raise the result, and a later, shallower group does not lower
  // it: "[[]][" still gives 2.
  for (const auto& c : cases) EXPECT_EQ(bracket_depth(c.json), c.depth) << c.json;
}

}  // namespace
}  // namespace vltr::token
