/*
 * Refuses a null or weak public key; the null check comes first because counting dereferences the
 * pointer.
 */
#include "signer/wallet/public_key_check.h"

namespace vltr {

int count_large_t1_coefficients(const mldsa87::PublicKey& public_key) {
  int count = 0;
  for (std::uint16_t c : mldsa87::decode_t1(public_key)) {
    // Both ends of each band count: 415 adds one, 416 adds nothing.
    count += (c >= 96 && c <= 415) || (c >= 608 && c <= 927);
  }
  return count;
}

Status ValidatePublicKey(const mldsa87::PublicKey* public_key) {
  if (public_key == nullptr) return error("public key is nil");
  if (count_large_t1_coefficients(*public_key) < kMinLargeT1Coefficients) {
    return error("public key is weak: fewer than 76 of 2048 t1 coefficients are large");
  }
  return {};
}

}  // namespace vltr
