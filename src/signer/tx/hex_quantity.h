#pragma once
// Hex quantities: "0x" or "0X", then 1 to 64 hexadecimal digits of either case with no leading zero digit
// ("0x0" is zero, "0x00" is refused). The module writes them as "0x" and lower-case digits without
// leading zeros.

#include <string>
#include <string_view>

#include "base/result.h"
#include "signer/crypto/bytes.h"
#include "signer/tx/uint256.h"

namespace vltr::hexutil {

// Tests in this order, each with its own text: empty; shorter than 2 characters or no "0x"/"0X";
// nothing after the prefix; a leading zero digit (before any digit is examined, so "0x0g" fails here);
// more than 64 digits (before the digits are examined); a character that is not a hexadecimal digit.
Result<Uint256> DecodeBig(std::string_view text);

// "0x0" for zero, otherwise "0x" and the lower-case digits without leading zeros.
std::string EncodeBig(const Uint256& value);

// The same for an integer of any size, given as its big-endian magnitude (leading zero bytes are
// ignored) and its sign: a negative one is written "-0x" and the digits of its magnitude. Amounts of
// `toPlanck` have no upper bound, so they need more than 256 bits.
std::string EncodeBig(ByteView magnitude, bool negative = false);

}  // namespace vltr::hexutil
