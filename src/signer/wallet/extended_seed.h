#pragma once
// The 51-byte extended seed: the descriptor followed by the 48-byte secret seed. The recovery phrase and
// the hex seed spell it; the keystore encrypts it.

#include <cstdint>

#include "base/wipe.h"
#include "signer/crypto/bytes.h"
#include "signer/wallet/descriptor.h"

namespace vltr {

constexpr std::size_t kSeedSize = 48;
constexpr std::size_t kExtendedSeedSize = 51;

using Seed = SecretArray<kSeedSize>;
using ExtendedSeed = SecretArray<kExtendedSeedSize>;

inline Descriptor descriptor_of(const ExtendedSeed& extended) {
  return Descriptor{{extended[0], extended[1], extended[2]}};
}
inline ByteView seed_of(const ExtendedSeed& extended) {
  return ByteView(extended).subspan(3);
}

Result<ExtendedSeed> NewExtendedSeedFromBytes(ByteView bytes);
Result<ExtendedSeed> NewExtendedSeed(const Descriptor& descriptor, ByteView seed);

}  // namespace vltr
