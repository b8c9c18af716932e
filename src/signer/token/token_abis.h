#pragma once
// The two contract ABIs the module knows by heart: the token methods that the wallet calls itself, and
// the common token methods that call descriptions recognise before any site's own ABI.

#include <string_view>

#include "signer/abi/abi.h"

namespace vltr::token {

// One method object per line between "[" and "]"; the byte counts pin the layout.
extern const std::string_view kTokenAbiText;    // 648 bytes
extern const std::string_view kBuiltinAbiText;  // 655 bytes

// Each is parsed on its first use and kept. Not at the module's start: in the window's engine the parse is
// the first run of the JSON reader, the ABI builder and Keccak, about 30 ms before the first view could be
// shown (0.1 ms natively); the first token call pays it instead. A text that does not parse stops the
// module: it would be a fault of this build.

// balanceOf, decimals, symbol, name and transfer with their outputs.
const abi::ABI& tokenAbi();
// transfer, approve, transferFrom, increaseAllowance and setApprovalForAll.
const abi::ABI& builtinAbi();

}  // namespace vltr::token
