// Feeds the hex quantity reader arbitrary text. Besides not crashing: a quantity it accepts is written
// back as the same text in lower case, since accepted texts have no leading zero digit.

#include <cstddef>
#include <cstdint>
#include <string>

#include "signer/testing/fuzz_input.h"
#include "signer/tx/hex_quantity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = vltr::fuzzing::as_text(data, size);
  const vltr::Result<vltr::Uint256> value = vltr::hexutil::DecodeBig(text);
  if (!value.ok()) return 0;
  vltr::fuzzing::require(vltr::hexutil::EncodeBig(*value) == vltr::fuzzing::ascii_lower(text),
                         "EncodeBig writes the text back in lower case");
  return 0;
}
