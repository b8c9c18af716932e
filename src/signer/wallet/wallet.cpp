/*
 * Creates, restores and wipes wallets, and signs with them. Generation draws a random seed, while
 * restoring first checks the descriptor in front of a given one; both paths end in
 * NewWalletFromSeed, which hashes the seed into the key seed and generates the key pair.
 * Signatures go through the key object under a context built from the wallet's descriptor.
 */
#include "signer/wallet/wallet.h"

#include <algorithm>

#include "signer/crypto/random.h"
#include "signer/crypto/sha256.h"

namespace vltr {

std::array<std::uint8_t, 8> signing_context(const Descriptor& descriptor) {
  return {'Z', 'I', 'D', 'E', 0x01, descriptor.bytes[0], descriptor.bytes[1], descriptor.bytes[2]};
}

Address MLDSA87Wallet::GetAddress() const { return UnsafeGetAddress(GetPK(), descriptor_); }

// The address is computed from this value on every call, so it depends on the key object staying
// in place.
mldsa87::PublicKey MLDSA87Wallet::GetPK() const { return key_ ? key_->public_key() : mldsa87::PublicKey{}; }

Result<ExtendedSeed> MLDSA87Wallet::GetSeed() const {
  Result<ExtendedSeed> extended = NewExtendedSeed(descriptor_, seed_);
  if (!extended) return error("failed to create ML_DSA_87 extended seed from descriptor and seed: " + extended.error());
  return extended;
}

Result<mldsa87::Signature> MLDSA87Wallet::Sign(ByteView message) const {
  if (!key_) return error("keypair is uninitialised");
  return key_->Sign(signing_context(descriptor_), message);
}

void MLDSA87Wallet::Wipe() {
  secure_wipe(seed_.data(), seed_.size());
  // The key object is zeroized, not removed: without it GetPK would return zero bytes and the
  // address would change.
  if (key_) key_->Zeroize();
}

Result<Wallet> Generate(std::uint8_t wallet_type) {
  if (wallet_type != ML_DSA_87) return error("unsupported wallet type");
  return NewWallet();
}

Result<MLDSA87Wallet> NewWallet() {
  Seed seed;
  if (Status filled = random_fill(seed); !filled) {
    return error("failed to generate random seed for ML_DSA_87 address: " + filled.error());
  }
  return NewWalletFromSeed(seed);
}

Result<MLDSA87Wallet> NewWalletFromSeed(ByteView seed) {
  if (seed.size() != kSeedSize) {
    return error("invalid seed size " + std::to_string(seed.size()) + ", expected " + std::to_string(kSeedSize));
  }
  KeySeed key_seed;
  Sha256Digest digest = sha256(seed);
  std::copy(digest.begin(), digest.end(), key_seed.begin());
  // The digest is the key seed itself, so this local copy is as secret as the wallet's own.
  secure_wipe(digest.data(), digest.size());

  Result<MLDSA87> key = NewMLDSA87FromSeed(key_seed);
  // The wallet is filled in only after key generation succeeds, so a refused key never leaves a
  // half-built wallet.
  if (!key) return key.take_error();
  MLDSA87Wallet wallet;
  wallet.key_.emplace(std::move(key).value());
  std::copy(seed.begin(), seed.end(), wallet.seed_.begin());
  return wallet;
}

Result<MLDSA87Wallet> NewWalletFromExtendedSeed(const ExtendedSeed& extended_seed) {
  if (!descriptor_of(extended_seed).IsValid()) {
    return error("failed to generate ML_DSA_87 descriptor from extended seed: invalid ML_DSA_87 descriptor");
  }
  return NewWalletFromSeed(seed_of(extended_seed));
}

Result<Wallet> RestoreFromSeedBytes(ByteView bytes) {
  Result<ExtendedSeed> extended = NewExtendedSeedFromBytes(bytes);
  if (!extended) return extended.take_error();
  if (extended.value()[0] != ML_DSA_87) {
    return error("unsupported wallet type in descriptor: " + std::to_string(extended.value()[0]));
  }
  return NewWalletFromSeed(seed_of(extended.value()));
}

Result<mldsa87::Signature> Sign(ByteView digest, const Wallet* wallet) {
  // The size is checked before the wallet pointer, so a wrong-sized digest with a null wallet
  // reports the size.
  if (digest.size() != 32) {
    return error("hash is required to be exactly 32 bytes (" + std::to_string(digest.size()) + ")");
  }
  if (wallet == nullptr) return error("keypair is uninitialised");
  return wallet->Sign(digest);
}

}  // namespace vltr
