// Feeds the reader of token call answers: the kind before the first NUL byte, the answer's hex data after
// it. Besides not crashing: decimals never exceed 36, and every text is well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "signer/json/json.h"
#include "signer/testing/fuzz_input.h"
#include "signer/token/token_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vltr::fuzzing::require;
  const auto [kind, answer] = vltr::fuzzing::split_at_nul(vltr::fuzzing::as_text(data, size));
  // Read the way the module reads it: the hex data decoded first, then read as the kind.
  const vltr::Result<vltr::Bytes> result = vltr::token::tokenResultData(answer);
  if (!result.ok()) return 0;
  const vltr::Result<vltr::token::TokenValue> value = vltr::token::tokenUnpack(kind, *result);
  if (!value.ok()) return 0;
  if (const auto* decimals = std::get_if<std::uint8_t>(&*value)) require(*decimals <= 36, "decimals are 0 to 36");
  if (const auto* text = std::get_if<std::string>(&*value)) require(vltr::is_utf8(*text), "a text is UTF-8");
  return 0;
}
