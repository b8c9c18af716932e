// Feeds the call describer: the call data's hex text before the first NUL byte, and the site's ABI text
// after it (no NUL: no site ABI). Besides not crashing: a selector is "0x" and 4 bytes, and a
// recognised call has one; every display text stays within its cut; every text is well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "signer/json/json.h"
#include "signer/testing/fuzz_input.h"
#include "signer/token/decode_call.h"

namespace {

// 300 bytes and the ellipsis that marks the cut.
constexpr std::size_t kMaxDisplayBytes = 300 + 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vltr::fuzzing::require;
  using vltr::is_utf8;
  const std::string_view text = vltr::fuzzing::as_text(data, size);
  const auto [data_text, site_abi] = vltr::fuzzing::split_at_nul(text);
  const std::optional<std::string_view> site =
      data_text.size() < text.size() ? std::optional<std::string_view>(site_abi) : std::nullopt;
  const vltr::Result<vltr::token::CallDescription> call = vltr::token::decodeCall(data_text, site);
  if (!call.ok()) return 0;
  require(call->selector.empty() || (call->selector.size() == 10 && call->selector.starts_with("0x")),
          "a selector is 4 bytes");
  require(call->source == "none" || !call->selector.empty(), "a recognised call has a selector");
  require(is_utf8(call->name) && is_utf8(call->signature), "names are UTF-8");
  for (const vltr::token::CallArgument& arg : call->args) {
    require(arg.value.size() <= kMaxDisplayBytes, "a display text stays within its cut");
    require(is_utf8(arg.name) && is_utf8(arg.type) && is_utf8(arg.value), "argument texts are UTF-8");
  }
  return 0;
}
