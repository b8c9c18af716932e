#pragma once
// The key derivation of a keystore read: Argon2id with the parameters the text names, within limits
// that keep a hostile text from exhausting the page's memory or time.

#include "base/wipe.h"
#include "signer/keystore/keystore_json.h"

namespace vltr {

// Limits on what a keystore may ask for. The strong setting (8 passes over 256 MiB) is the most this
// system writes and the most it accepts: no more memory, and no more passes times memory.
inline constexpr std::uint64_t kMaxKdfMemoryKib = 262144;
inline constexpr std::uint64_t kMaxKdfWorkKib = 8 * kMaxKdfMemoryKib;
inline constexpr std::uint64_t kMaxKdfLanes = 255;

// The derived key, or the reason it could not be derived. A dklen that no AES key has (16, 24 or 32)
// derives nothing and gives the text of a failed decryption, which is what opening with it would give.
Result<SecretBytes> getKDFKey(const CryptoJSON& crypto, ByteView password);

}  // namespace vltr
