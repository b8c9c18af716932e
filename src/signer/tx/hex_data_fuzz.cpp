// Feeds the hex data reader arbitrary text. Besides not crashing: the allocation-free check agrees with
// Decode, the byte count it promises is the one Decode gives, and writing the bytes again gives the text
// in lower case.

#include <cstddef>
#include <cstdint>
#include <string>

#include "signer/testing/fuzz_input.h"
#include "signer/tx/hex_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vltr::fuzzing::require;
  const std::string_view text = vltr::fuzzing::as_text(data, size);
  const vltr::Status checked = vltr::hexutil::CheckData(text);
  const vltr::Result<vltr::Bytes> decoded = vltr::hexutil::Decode(text);
  require(checked.ok() == decoded.ok(), "CheckData accepts exactly what Decode accepts");
  if (!decoded.ok()) {
    require(checked.error() == decoded.error(), "CheckData refuses with Decode's text");
    return 0;
  }
  require(vltr::hexutil::DataSize(text) == decoded->size(), "DataSize is the decoded byte count");
  require(vltr::hexutil::Encode(*decoded) == vltr::fuzzing::ascii_lower(text),
          "Encode writes the text back in lower case");
  return 0;
}
