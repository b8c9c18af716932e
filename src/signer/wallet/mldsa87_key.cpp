/*
 * Derives a signing key pair from a key seed, signs with it and erases it. The state field ties
 * the steps together: it becomes active only after the public key passes its check, and signing
 * looks at it first.
 */
#include "signer/wallet/mldsa87_key.h"

#include "signer/crypto/random.h"
#include "signer/wallet/public_key_check.h"

namespace vltr {

Result<MLDSA87> NewMLDSA87FromSeed(const KeySeed& key_seed) {
  MLDSA87 key;
  mldsa87::generate_key_pair(key_seed, key.public_key_, key.secret_key_);
  if (!ValidatePublicKey(&key.public_key_)) return error("key generation failed");  // `key` wipes itself
  key.key_seed_ = key_seed;
  key.state_ = keyState::kActive;
  return key;
}

Result<mldsa87::Signature> MLDSA87::Sign(ByteView context, ByteView message) const {
  if (state_ == keyState::kZeroized) return error("secret key is zeroized");
  if (state_ != keyState::kActive) return error("keypair is uninitialised");

  // Drawn anew for each call, so signing the same message twice gives different signatures.
  SecretArray<mldsa87::kRandomSize> rnd;
  if (!random_fill(rnd)) return error("seed generation failed");
  if (context.size() > 255) return error("invalid context");

  mldsa87::Signature signature;
  switch (mldsa87::sign(signature, secret_key_, context, message, rnd)) {
    case mldsa87::SignOutcome::kSigned: return signature;
    case mldsa87::SignOutcome::kInvalidSecretKey: return error("invalid secret key");
    case mldsa87::SignOutcome::kAllAttemptsRejected: break;
  }
  return error("signing failed");
}

void MLDSA87::Zeroize() {
  secure_wipe(secret_key_.data(), secret_key_.size());
  secure_wipe(key_seed_.data(), key_seed_.size());
  // Without this change Sign would go on to use the overwritten secret key.
  state_ = keyState::kZeroized;
}

}  // namespace vltr
