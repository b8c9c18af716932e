/*
 * Turns a parsed JSON object into a TxRequest, classing each known member as text, null or big
 * integer and leaving absent ones undefined. Texts are taken as they come; the request readings
 * check their meaning later.
 */
#include "signer/tx/tx_request_json.h"

#include <string>

namespace vltr {
namespace {

bool is_big_integer_tag(const json::Value& value) {
  // The size test also makes front() valid below; {"bigint":true,"x":1} has two members and is no
  // tag.
  if (value.kind != json::Kind::object || value.members.size() != 1) return false;
  const json::Member& tag = value.members.front();
  return tag.name == "bigint" && tag.value.kind == json::Kind::boolean && tag.value.boolean;
}

Status read_field(const json::Value& request, const char* name, RequestField& out) {
  const json::Value* value = request.last_member(name);
  if (value == nullptr) return {};  // stays undefined
  if (value->kind == json::Kind::string) {
    out = RequestField::Text(value->text);
  } else if (value->kind == json::Kind::null) {
    out = RequestField::Null();
  } else if (is_big_integer_tag(*value)) {
    out = RequestField::BigInteger();
  } else {
    return error(std::string("tx request: field ") + name + " is neither a string, null nor a big-integer tag");
  }
  return {};
}

}  // namespace

Result<TxRequest> TxRequestFromJson(const json::Value& request) {
  if (request.kind != json::Kind::object) return error("tx request: not a JSON object");
  TxRequest out;
  // Table order, not the order in the JSON text, decides which fault is reported: with a bad `gas`
  // and a bad `to`, `to` is named.
  const std::pair<const char*, RequestField*> fields[] = {
      {"from", &out.from},        {"to", &out.to},       {"data", &out.data},
      {"chainId", &out.chain_id}, {"nonce", &out.nonce}, {"tip", &out.tip},
      {"feeCap", &out.fee_cap},   {"gas", &out.gas},     {"value", &out.value},
  };
  for (const auto& [name, field] : fields) {
    if (Status read = read_field(request, name, *field); !read) return read.take_error();
  }
  return out;
}

}  // namespace vltr
