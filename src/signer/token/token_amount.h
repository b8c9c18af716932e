#pragma once
// Token amounts as the page writes them: base-10 integer texts from 1 to 2^256 - 1.

#include <optional>
#include <string_view>

#include "signer/abi/uint512.h"

namespace vltr::token {

// An optional "+" or "-", then one or more decimal digits (leading zeros allowed), nothing else; the
// value must be at least 1 and at most 2^256 - 1. Nothing when the text breaks any of these rules.
std::optional<abi::Uint512> parse_token_amount(std::string_view text);

}  // namespace vltr::token
