#pragma once
// The hex seed: the extended seed as hexadecimal digits of either case, optionally after "0x" or "0X".
// It is only ever read, and read leniently.

#include <string_view>

#include "base/result.h"
#include "base/wipe.h"
#include "signer/wallet/wallet.h"

namespace vltr {

// Drops one leading "0x" or "0X", reads an odd count of digits as if a "0" stood in front, and decodes
// two digits per byte up to the first pair that is not two hexadecimal digits. Never fails: a text
// without a valid leading pair gives no bytes.
SecretBytes FromHex(std::string_view text);

// The wallet of a hex seed: the decoded bytes must be a valid extended seed.
Result<Wallet> RestoreFromSeedHex(std::string_view hex_seed);

}  // namespace vltr
