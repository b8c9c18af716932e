/*
 * Routes a call by name: Call looks the name up in kFunctions, parses the argument JSON, runs the
 * operation on the held wallet and wraps its outcome in an envelope. The same table feeds
 * describe_module, so an entry added there becomes both callable and announced, in table order.
 */
#include "signer/api/module.h"

#include <string>

#include "signer/api/arguments.h"
#include "signer/api/envelope.h"
#include "signer/api/operations.h"
#include "signer/json/json.h"
#include "signer/mnemonic/word_list.h"

namespace vltr::api {
namespace {

struct Entry {
  std::string_view name;
  Operation operation;
};

constexpr Entry kFunctions[] = {
    {"create", create},
    {"importMnemonic", importMnemonic},
    {"importHexSeed", importHexSeed},
    {"importKeystore", importKeystore},
    {"exportKeystore", exportKeystore},
    {"mnemonic", mnemonic},
    {"lock", lock},
    {"validAddress", validAddress},
    {"toPlanck", toPlanck},
    {"signTransfer", signTransfer},
    {"signCall", signCall},
    {"decodeCall", decodeCall},
    {"tokenData", tokenData},
    {"tokenResult", tokenResult},
};

Operation find(std::string_view name) {
  for (const Entry& entry : kFunctions) {
    if (entry.name == name) return entry.operation;
  }
  return nullptr;
}

}  // namespace

void start_module() {
  prepare_mnemonic_word_list();
}

std::string describe_module() {
  std::string out = R"({"functions":[)";
  for (const Entry& entry : kFunctions) {
    // Comparing addresses singles out the first entry, which takes no comma before it.
    if (&entry != kFunctions) out += ',';
    json::append_string(out, entry.name);
  }
  out += R"(],"maxArgumentsBytes":)" + std::to_string(kMaxArgumentsBytes) + R"(,"argumentsTooLarge":)";
  json::append_string(out, kErrArgumentsTooLarge);
  return out + "}";
}

SecretBytes Module::Call(std::string_view function, std::string_view arguments_json) {
  const Operation operation = find(function);
  // The name is checked before the arguments are parsed, so an unknown function is reported even
  // if its JSON is malformed too.
  if (operation == nullptr) return Envelope(error("unknown function: " + std::string(function)));
  Result<Arguments> arguments = Arguments::FromJson(arguments_json);
  if (!arguments) return Envelope(arguments.take_error());
  return Envelope(operation(held_, *arguments));
}

}  // namespace vltr::api
