// Feeds the 64-byte-word decoder. The input is a list of argument types before the first NUL byte
// ("uint256,(string,bytes[])[2]": a tuple is its component types in parentheses, then its array
// suffixes) and the encoded data after it. Besides not crashing: whatever decodes packs again, and the
// packed bytes decode to the same values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "signer/abi/arguments.h"
#include "signer/testing/fuzz_input.h"

namespace {

using vltr::abi::ArgumentMarshaling;

// Reads comma-separated types from the front of `rest` into `out`, up to a ")" or the end.
bool read_type_list(std::string_view& rest, std::vector<ArgumentMarshaling>& out, std::size_t depth) {
  if (depth > vltr::abi::kMaxTypeDepth) return false;
  for (;;) {
    ArgumentMarshaling arg;
    arg.Name = "f" + std::to_string(out.size());
    if (rest.starts_with('(')) {
      rest.remove_prefix(1);
      if (!rest.starts_with(')') && !read_type_list(rest, arg.Components, depth + 1)) return false;
      if (!rest.starts_with(')')) return false;
      rest.remove_prefix(1);
      arg.Type = "tuple";
    }
    const std::size_t end = std::min(rest.find_first_of(",()"), rest.size());
    arg.Type += rest.substr(0, end);
    rest.remove_prefix(end);
    out.push_back(std::move(arg));
    if (!rest.starts_with(',')) return true;
    rest.remove_prefix(1);
  }
}

bool read_arguments(std::string_view text, vltr::abi::Arguments& args) {
  std::vector<ArgumentMarshaling> list;
  if (!read_type_list(text, list, 0) || !text.empty()) return false;
  for (const ArgumentMarshaling& m : list) {
    vltr::Result<vltr::abi::Type> type = vltr::abi::NewType(m.Type, "", m.Components);
    if (!type.ok()) return false;
    args.items.push_back(vltr::abi::Argument{m.Name, std::move(*type), false});
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vltr::fuzzing::require;
  const auto [type_text, encoded] = vltr::fuzzing::split_at_nul(vltr::fuzzing::as_text(data, size));
  vltr::abi::Arguments args;
  if (!read_arguments(type_text, args)) return 0;
  const vltr::Result<std::vector<vltr::abi::Value>> values = args.Unpack(vltr::as_bytes(encoded));
  if (!values.ok()) return 0;
  const vltr::Result<vltr::Bytes> packed = args.Pack(*values);
  require(packed.ok(), "decoded values pack again");
  // Reading a value of no bytes (an empty tuple, an array of none) still needs a word at its place, and
  // a list of them 64 bytes per element, so the packed bytes alone can be refused. Zero bytes after them,
  // as many as the input had and one word more, give every read at least the room it had in the input.
  vltr::Bytes padded = *packed;
  padded.resize(padded.size() + encoded.size() + vltr::abi::kWordSize, 0);
  const vltr::Result<std::vector<vltr::abi::Value>> again = args.Unpack(padded);
  require(again.ok(), "packed values decode");
  require(*again == *values, "packed values decode to the same values");
  return 0;
}
