#pragma once
// The weak-public-key rule: a public key whose t1 has too few coefficients in the two "large" bands is
// refused, so that a degenerate key can never become an account.

#include "base/result.h"
#include "signer/crypto/ml_dsa87.h"

namespace vltr {

constexpr int kMinLargeT1Coefficients = 76;

// Counts, over all 2,048 t1 coefficients and without an early exit, those in 96..415 or 608..927.
int count_large_t1_coefficients(const mldsa87::PublicKey& public_key);

// nullptr stands for "no public key".
Status ValidatePublicKey(const mldsa87::PublicKey* public_key);

}  // namespace vltr
