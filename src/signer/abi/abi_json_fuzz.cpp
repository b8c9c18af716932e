// Feeds the ABI JSON reader arbitrary text. Besides not crashing: every function of an ABI it accepts has
// a 4-byte selector, and looking that selector up finds a function with the same selector.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "signer/abi/abi.h"
#include "signer/testing/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vltr::fuzzing::require;
  const vltr::Result<vltr::abi::ABI> abi = vltr::abi::JSON(vltr::fuzzing::as_text(data, size));
  if (!abi.ok()) return 0;
  for (const auto& [name, method] : abi->Methods) {
    require(method.ID.size() == 4, "a function has a 4-byte selector");
    const vltr::Result<const vltr::abi::Method*> found = abi->MethodById(method.ID);
    require(found.ok() && (*found)->ID == method.ID, "a function is found by its selector");
  }
  return 0;
}
