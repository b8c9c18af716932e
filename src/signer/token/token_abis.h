#pragma once
// The two contract ABIs the module knows by heart: the token methods that the wallet calls itself, and
// the common token methods that call descriptions recognise before any site's own ABI.

#include <string_view>

#include "signer/abi/abi.h"

namespace vltr::token {

// One method object per line between "[" and "]"; the byte counts pin the layout.
extern const std::string_view kTokenAbiText;    // 648 bytes
extern const std::string_view kBuiltinAbiText;  // 655 bytes

// Parses both texts; called once when the module starts, so that no call pays for it. A text that does
// not parse stops the module: it would be a fault of this build.
void prepare_token_abis();

// balanceOf, decimals, symbol, name and transfer with their outputs.
const abi::ABI& tokenAbi();
// transfer, approve, transferFrom, increaseAllowance and setApprovalForAll.
const abi::ABI& builtinAbi();

}  // namespace vltr::token
