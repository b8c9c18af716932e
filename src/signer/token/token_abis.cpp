/*
 * Keeps two contract ABIs as JSON text and hands each out as a parsed object through its accessor.
 * The first call of an accessor runs parse_or_stop on its text; later calls return a reference to
 * that same object, which lives in a function-local static.
 */
#include "signer/token/token_abis.h"

#include <cstdlib>
#include <utility>

namespace vltr::token {

// The commas sit inside the raw literals, and the last method has none, so the joined text stays
// valid JSON. transfer carries no stateMutability.
const std::string_view kTokenAbiText =
    "[\n"
    R"({"type":"function","name":"balanceOf","stateMutability":"view","inputs":[{"name":"owner","type":"address"}],"outputs":[{"name":"","type":"uint256"}]},)"
    "\n"
    R"({"type":"function","name":"decimals","stateMutability":"view","inputs":[],"outputs":[{"name":"","type":"uint8"}]},)"
    "\n"
    R"({"type":"function","name":"symbol","stateMutability":"view","inputs":[],"outputs":[{"name":"","type":"string"}]},)"
    "\n"
    R"({"type":"function","name":"name","stateMutability":"view","inputs":[],"outputs":[{"name":"","type":"string"}]},)"
    "\n"
    R"({"type":"function","name":"transfer","inputs":[{"name":"to","type":"address"},{"name":"amount","type":"uint256"}],"outputs":[{"name":"","type":"bool"}]})"
    "\n]";

// The entries list no outputs, so this ABI describes inputs only. A selector depends on the name
// and input types alone, so transfer is a9059cbb here too.
const std::string_view kBuiltinAbiText =
    "[\n"
    R"({"type":"function","name":"transfer","inputs":[{"name":"to","type":"address"},{"name":"amount","type":"uint256"}]},)"
    "\n"
    R"({"type":"function","name":"approve","inputs":[{"name":"spender","type":"address"},{"name":"amount","type":"uint256"}]},)"
    "\n"
    R"({"type":"function","name":"transferFrom","inputs":[{"name":"from","type":"address"},{"name":"to","type":"address"},{"name":"amount","type":"uint256"}]},)"
    "\n"
    R"({"type":"function","name":"increaseAllowance","inputs":[{"name":"spender","type":"address"},{"name":"addedValue","type":"uint256"}]},)"
    "\n"
    R"({"type":"function","name":"setApprovalForAll","inputs":[{"name":"operator","type":"address"},{"name":"approved","type":"bool"}]})"
    "\n]";

namespace {

abi::ABI parse_or_stop(std::string_view text) {
  Result<abi::ABI> parsed = abi::JSON(text);
  // Stopping here lets the accessors return a plain reference, with no error for callers to
  // handle.
  if (!parsed) std::abort();
  return std::move(*parsed);
}

}  // namespace

const abi::ABI& tokenAbi() {
  static const abi::ABI parsed = parse_or_stop(kTokenAbiText);
  return parsed;
}

const abi::ABI& builtinAbi() {
  static const abi::ABI parsed = parse_or_stop(kBuiltinAbiText);
  return parsed;
}

}  // namespace vltr::token
