// Feeds the type parser arbitrary type texts (before the first NUL byte; what follows is the internal
// type). Besides not crashing: an accepted type nests no deeper than the limit, and its coding layout
// can be computed.

#include <cstddef>
#include <cstdint>

#include "signer/abi/type.h"
#include "signer/testing/fuzz_input.h"

namespace {

std::size_t nesting(const vltr::abi::Type& type) {
  std::size_t deepest = 0;
  if (type.Elem) deepest = nesting(*type.Elem) + 1;
  for (const vltr::abi::Type& elem : type.TupleElems) deepest = std::max(deepest, nesting(elem) + 1);
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [type_text, internal_type] = vltr::fuzzing::split_at_nul(vltr::fuzzing::as_text(data, size));
  const vltr::Result<vltr::abi::Type> type = vltr::abi::NewType(type_text, internal_type, {});
  if (!type.ok()) return 0;
  vltr::fuzzing::require(nesting(*type) <= vltr::abi::kMaxTypeDepth, "a type nests no deeper than the limit");
  (void)vltr::abi::isDynamicType(*type);
  (void)vltr::abi::getTypeSize(*type);
  (void)vltr::abi::kind_name(type->GetType());
  return 0;
}
