#pragma once
// Whole-text patterns for names and symbols that contracts supply; only ASCII characters match.

#include <string_view>

namespace vltr::token {

// An ASCII letter, "_" or "$", then up to 63 ASCII letters, digits, "_" or "$" (1 to 64 characters):
// the names a site's ABI may give its methods and inputs.
bool matches_ident(std::string_view text);

// 1 to 11 ASCII letters, digits, ".", "_" or "-": a token symbol.
bool matches_symbol(std::string_view text);

}  // namespace vltr::token
