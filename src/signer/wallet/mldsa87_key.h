#pragma once
// The key object of a wallet: public key, secret key and the key seed ξ they came from, with the state
// that says whether it may sign.

#include <cstdint>

#include "base/result.h"
#include "base/wipe.h"
#include "signer/crypto/ml_dsa87.h"

namespace vltr {

constexpr std::size_t kKeySeedSize = 32;
using KeySeed = SecretArray<kKeySeedSize>;

enum class keyState : std::uint8_t { kNeverGenerated = 0, kActive = 1, kZeroized = 2 };

class MLDSA87 {
 public:
  MLDSA87() = default;

  const mldsa87::PublicKey& public_key() const { return public_key_; }
  const SecretArray<mldsa87::kSecretKeySize>& secret_key() const { return secret_key_; }
  const KeySeed& key_seed() const { return key_seed_; }
  keyState state() const { return state_; }

  // A signature of the message under the context (at most 255 bytes), hedged with fresh randomness.
  Result<mldsa87::Signature> Sign(ByteView context, ByteView message) const;

  // Overwrites the secret key and key seed; the public key stays, signing refuses from now on.
  void Zeroize();

 private:
  friend Result<MLDSA87> NewMLDSA87FromSeed(const KeySeed& key_seed);

  mldsa87::PublicKey public_key_{};
  SecretArray<mldsa87::kSecretKeySize> secret_key_{};
  KeySeed key_seed_{};
  keyState state_ = keyState::kNeverGenerated;
};

// Key generation from ξ; a key whose public key fails the weak-key rule is refused.
Result<MLDSA87> NewMLDSA87FromSeed(const KeySeed& key_seed);

}  // namespace vltr
