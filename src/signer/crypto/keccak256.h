#pragma once
// Keccak-256 as submitted before SHA-3 was standardised: padding byte 0x01, not SHA3-256's 0x06.
// Transaction hashes and contract selectors use it.

#include <array>
#include <cstdint>

#include "signer/crypto/bytes.h"

namespace vltr {

using Keccak256Digest = std::array<std::uint8_t, 32>;

Keccak256Digest keccak256(ByteView data);

}  // namespace vltr
