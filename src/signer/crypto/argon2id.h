#pragma once
// Argon2id (RFC 9106, version 0x13) with no secret value and no associated data.

#include <cstdint>
#include <span>

#include "signer/crypto/bytes.h"

namespace vltr {

struct Argon2Params {
  std::uint32_t passes;      // t, at least 1
  std::uint32_t memory_kib;  // m; raised to 8 KiB per lane as the algorithm requires
  std::uint32_t lanes;       // p, at least 1
};

// Fills `out` (at least 4 bytes) with the derived key. The salt may have any length: keystores written
// elsewhere are read as they are. Callers bound the parameters; this runs whatever it is given.
Status argon2id(std::span<std::uint8_t> out, ByteView password, ByteView salt, const Argon2Params& params);

}  // namespace vltr
