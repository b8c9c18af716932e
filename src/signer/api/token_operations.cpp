// tokenData, tokenResult and decodeCall: contract data for the page's token features.
#include <optional>
#include <string>
#include <vector>

#include "signer/api/json_out.h"
#include "signer/api/operations.h"
#include "signer/api/secret_text.h"
#include "signer/token/decode_call.h"
#include "signer/token/token_core.h"

namespace vltr::api {
namespace {

// Every argument as text, in order; a big integer among them fails the call.
Result<std::vector<std::string>> all_texts(const Arguments& arguments) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < arguments.count(); ++i) {
    Result<std::string_view> text = arguments.Text(i);
    if (!text) return text.take_error();
    texts.emplace_back(*text);
  }
  return texts;
}

SecretBytes token_value_json(const token::TokenValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return json_bool(*flag);
  if (const std::uint8_t* number = std::get_if<std::uint8_t>(&value)) return secret_text(std::to_string(*number));
  return json_string(std::get<std::string>(value));
}

SecretBytes call_description_json(const token::CallDescription& description) {
  SecretBytes out = secret_text(R"({"source":)");
  append_json_string(out, description.source);
  append(out, R"(,"selector":)");
  append_json_string(out, description.selector);
  append(out, R"(,"name":)");
  append_json_string(out, description.name);
  append(out, R"(,"signature":)");
  append_json_string(out, description.signature);
  append(out, R"(,"args":[)");
  for (std::size_t i = 0; i < description.args.size(); ++i) {
    const token::CallArgument& argument = description.args[i];
    append(out, i == 0 ? R"({"name":)" : R"(,{"name":)");
    append_json_string(out, argument.name);
    append(out, R"(,"type":)");
    append_json_string(out, argument.type);
    append(out, R"(,"value":)");
    append_json_string(out, argument.value);
    out.push_back('}');
  }
  append(out, description.truncated ? R"(],"truncated":true})" : R"(],"truncated":false})");
  return out;
}

}  // namespace

Result<SecretBytes> tokenData(HeldWallet&, const Arguments& arguments) {
  Result<std::vector<std::string>> texts = all_texts(arguments);
  if (!texts) return texts.take_error();
  Result<std::string> data = token::tokenData(*texts);
  if (!data) return data.take_error();
  return json_string(*data);
}

Result<SecretBytes> tokenResult(HeldWallet&, const Arguments& arguments) {
  // The count comes first: a wrong number of arguments is "E_TX_PARAMS" before any is read. Then the
  // answer is decoded, and only then is the kind read: an unusable answer is "E_TOKEN_DATA" whatever
  // the kind argument holds.
  if (arguments.count() != 2) return error("E_TX_PARAMS");
  Result<std::string_view> answer = arguments.Text(1);
  if (!answer) return answer.take_error();
  Result<Bytes> data = token::tokenResultData(*answer);
  if (!data) return data.take_error();
  Result<std::string_view> kind = arguments.Text(0);
  if (!kind) return kind.take_error();
  Result<token::TokenValue> value = token::tokenUnpack(*kind, *data);
  if (!value) return value.take_error();
  return token_value_json(*value);
}

Result<SecretBytes> decodeCall(HeldWallet&, const Arguments& arguments) {
  Result<std::string_view> data = arguments.Text(0);
  if (!data) return data.take_error();
  // The site ABI counts only as a page string; any other value is not turned into text here.
  std::optional<std::string_view> site_abi;
  if (arguments.IsPageString(1)) site_abi = *arguments.Text(1);
  Result<token::CallDescription> description = token::decodeCall(*data, site_abi);
  if (!description) return description.take_error();
  return call_description_json(*description);
}

}  // namespace vltr::api
