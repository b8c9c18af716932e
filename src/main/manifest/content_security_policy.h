#pragma once
// The content security policy under which the page runs.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vltr::shell {

// The nine directives, in order, for a page whose wallet server has the given base address.
// An error when the base address has no origin a policy can name.
Result<std::vector<std::string>> policy_directives(std::string_view api_base);

// The header value served with the HTML page: the directives joined by "; ", the script hash sources
// appended to the script-src directive.
std::string served_policy(std::span<const std::string> directives, std::span<const std::string_view> script_hashes);

}  // namespace vltr::shell
