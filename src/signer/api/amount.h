#pragma once
// Amount texts of `toPlanck`: VLTR with a decimal point or comma, turned into planck (10^18 to one VLTR).

#include <string_view>

#include "base/result.h"
#include "signer/crypto/bytes.h"

namespace vltr::api {

// The whole-text pattern ^[0-9]+(\.[0-9]+)?$ of amount texts.
struct AmountPattern {
  bool matches(std::string_view text) const;
};
inline constexpr AmountPattern amountRe{};

// The amount in planck as big-endian bytes, without an upper bound. Every "," is read as ".", white
// space around the text is dropped; "E_AMOUNT" for text off the pattern or an amount not above zero,
// "E_DECIMALS" for an amount that is not a whole number of planck.
Result<Bytes> parseVLTR(std::string_view text);

}  // namespace vltr::api
