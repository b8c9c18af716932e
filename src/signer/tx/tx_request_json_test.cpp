/*
 * Checks how JSON text becomes a TxRequest: which kind each form of member gets, which text it
 * keeps, and the exact error for a form that is not allowed. The cases go through the JSON parser
 * first, so escapes and repeated names are tested as they would arrive.
 */
#include "signer/tx/tx_request_json.h"

#include <gtest/gtest.h>

#include "signer/json/json.h"

namespace vltr {
namespace {

// A parse error and a reader error come back the same way, so the tests compare the whole text to
// tell them apart.
Result<TxRequest> from_json(std::string_view text) {
  Result<json::Value> value = json::parse(text);
  if (!value) return value.take_error();
  return TxRequestFromJson(value.value());
}

using Kind = RequestField::Kind;

TEST(TxRequestJson, EachKindOfField) {
  // `gas` is left out to show undefined, and `other` holds a number, which would be a fault in a
  // known field.
  Result<TxRequest> r = from_json(R"({"from":"Qab","to":" Q12 ","data":null,"chainId":{"bigint":true},
      "nonce":"<number: 5>","tip":"","feeCap":"0x1","value":"0x2","other":17})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->from.kind, Kind::text);
  EXPECT_EQ(r->from.text, "Qab");
  EXPECT_EQ(r->to.text, " Q12 ");  // as it came; trimming is the reading's
  EXPECT_EQ(r->data.kind, Kind::null);
  EXPECT_EQ(r->chain_id.kind, Kind::big_integer);
  EXPECT_EQ(r->nonce.text, "<number: 5>");
  EXPECT_EQ(r->tip.kind, Kind::text);
  EXPECT_EQ(r->tip.text, "");
  EXPECT_EQ(r->fee_cap.text, "0x1");
  EXPECT_EQ(r->gas.kind, Kind::undefined);  // no member
  EXPECT_EQ(r->value.text, "0x2");
}

TEST(TxRequestJson, TheLastOfARepeatedNameCounts) {
  Result<TxRequest> r = from_json(R"({"to":"a","to":"b"})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->to.text, "b");
}

TEST(TxRequestJson, TextsKeepEveryCharacter) {
  Result<TxRequest> r = from_json(R"({"to":"\u3000Q\u0000x\t"})");
  ASSERT_TRUE(r);
  // The length is given because of the inner NUL: three UTF-8 bytes for U+3000, then Q, NUL, x and
  // tab make 7.
  EXPECT_EQ(r->to.text, std::string("\u3000Q\0x\t", 7));
}

TEST(TxRequestJson, FaultsOfThePageSide) {
  struct Case {
    std::string json;
    std::string error;
  };
  const Case cases[] = {
      {"[]", "tx request: not a JSON object"},
      {"\"0x1\"", "tx request: not a JSON object"},
      {R"({"nonce":5})", "tx request: field nonce is neither a string, null nor a big-integer tag"},
      {R"({"to":true})", "tx request: field to is neither a string, null nor a big-integer tag"},
      {R"({"value":{"bigint":false}})", "tx request: field value is neither a string, null nor a big-integer tag"},
      {R"({"gas":{"bigint":true,"x":1}})", "tx request: field gas is neither a string, null nor a big-integer tag"},
      {R"({"data":[]})", "tx request: field data is neither a string, null nor a big-integer tag"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_json(c.json).error(), c.error) << c.json;
}

TEST(TxRequestJson, AnEmptyObjectIsAllUndefined) {
  Result<TxRequest> r = from_json("{}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->to.kind, Kind::undefined);
  // The undefined `to` is read as "<undefined>", which is no address, and `to` comes before the
  // quantities.
  EXPECT_EQ(ReadTransferRequest(r.value()).error(), "E_TO");
}

}  // namespace
}  // namespace vltr
