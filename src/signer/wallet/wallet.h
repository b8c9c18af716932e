#pragma once
// A wallet: the descriptor, the key object derived from the seed, and the 48-byte seed itself. The
// seed, the secret key and the key seed are the only places a secret lives; all three are overwritten
// when the wallet is wiped or goes.

#include <cstdint>
#include <optional>

#include "signer/crypto/ml_dsa87.h"
#include "signer/wallet/address.h"
#include "signer/wallet/descriptor.h"
#include "signer/wallet/extended_seed.h"
#include "signer/wallet/mldsa87_key.h"

namespace vltr {

// "ZIDE", 0x01 and the descriptor: every signature of the network is made under it.
std::array<std::uint8_t, 8> signing_context(const Descriptor& descriptor);

class MLDSA87Wallet {
 public:
  Address GetAddress() const;
  Descriptor GetDescriptor() const { return descriptor_; }
  // A copy of the public key; all zero bytes when the wallet has no key object.
  mldsa87::PublicKey GetPK() const;
  Result<ExtendedSeed> GetSeed() const;
  // A signature of the message under the wallet's signing context.
  Result<mldsa87::Signature> Sign(ByteView message) const;

  const MLDSA87* key() const { return key_ ? &*key_ : nullptr; }
  const Seed& seed() const { return seed_; }

  // Overwrites the seed, the secret key and the key seed; the address and public key stay readable.
  void Wipe();

 private:
  friend Result<MLDSA87Wallet> NewWalletFromSeed(ByteView seed);

  Descriptor descriptor_ = NewMLDSA87Descriptor();
  std::optional<MLDSA87> key_;
  Seed seed_{};
};

// Only one kind of wallet exists; the name every caller uses for it.
using Wallet = MLDSA87Wallet;

Result<Wallet> Generate(std::uint8_t wallet_type);
Result<MLDSA87Wallet> NewWallet();
Result<MLDSA87Wallet> NewWalletFromSeed(ByteView seed);
Result<MLDSA87Wallet> NewWalletFromExtendedSeed(const ExtendedSeed& extended_seed);
Result<Wallet> RestoreFromSeedBytes(ByteView bytes);

// Hash signing: the digest must be exactly 32 bytes; nullptr stands for "no wallet".
Result<mldsa87::Signature> Sign(ByteView digest, const Wallet* wallet);

}  // namespace vltr
