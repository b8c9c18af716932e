#pragma once
// Describing arbitrary call data for display: which method of a known ABI it calls, and with which
// arguments. The common token methods are tried first, then a site's own ABI, under strict limits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vltr::token {

struct CallArgument {
  std::string name;
  std::string type;   // the canonical type text
  std::string value;  // its display text, cut after 300 bytes
};

struct CallDescription {
  std::string source = "none";  // "builtin" or "site" once recognised
  std::string selector;         // "0x" and the first 4 bytes, whenever the data has them
  std::string name;
  std::string signature;
  std::vector<CallArgument> args;
  bool truncated = false;  // whether an argument's display text was cut
};

// `site_abi` is the site's ABI JSON text, or nothing when the caller gave none (or gave something that is
// not a text). Fails only when the data is not hex data or is too long; nothing in the data's content or
// in the site ABI fails the call.
Result<CallDescription> decodeCall(std::string_view data_text, std::optional<std::string_view> site_abi);

// The deepest nesting of "{" and "[" outside JSON strings, found without parsing.
std::size_t bracket_depth(std::string_view json);

}  // namespace vltr::token
