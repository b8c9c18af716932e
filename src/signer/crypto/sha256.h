/*
 * Declares one-shot SHA-256 over a byte view, with its 32-byte digest type.
 */
#pragma once

#include <array>
#include <cstdint>

#include "signer/crypto/bytes.h"

namespace vltr {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(ByteView data);

}  // namespace vltr
