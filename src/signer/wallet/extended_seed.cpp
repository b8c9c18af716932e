/*
 * Builds the extended seed from raw bytes or from its two parts. The raw form checks the total
 * length, splits after byte 3 and hands both pieces to the other function, which checks seed size
 * before descriptor.
 */
#include "signer/wallet/extended_seed.h"

#include <algorithm>

namespace vltr {

Result<ExtendedSeed> NewExtendedSeedFromBytes(ByteView bytes) {
  // This must come before the indexing below, which needs at least three bytes.
  if (bytes.size() != kExtendedSeedSize) return error("invalid length of extendedSeedBytes");
  return NewExtendedSeed(Descriptor{{bytes[0], bytes[1], bytes[2]}}, bytes.subspan(3));
}

Result<ExtendedSeed> NewExtendedSeed(const Descriptor& descriptor, ByteView seed) {
  if (seed.size() != kSeedSize) {
    return error("invalid seed size " + std::to_string(seed.size()) + ", expected " + std::to_string(kSeedSize));
  }
  if (!descriptor.IsValid()) return error("invalid descriptor");
  ExtendedSeed extended;
  std::copy(descriptor.bytes.begin(), descriptor.bytes.end(), extended.begin());
  std::copy(seed.begin(), seed.end(), extended.begin() + 3);
  return extended;
}

}  // namespace vltr
