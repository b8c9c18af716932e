/*
 * Exercises wallets from seed to signature, and the weak-key rule beneath them. Most wallet tests
 * start from a fixed counting seed, so keys and addresses can be compared between runs of the same
 * derivation. Failures are matched by their exact error text, which also pins the order of the
 * checks. The weak-key tests build public keys by hand from chosen coefficients instead of
 * generating them.
 */
#include "signer/wallet/wallet.h"

#include <gtest/gtest.h>

#include <vector>

#include "signer/crypto/random.h"
#include "signer/crypto/sha256.h"
#include "signer/wallet/public_key_check.h"

namespace vltr {
namespace {

// Counts upward from the given start: 0 gives the bytes 0 to 47, 1 gives 1 to 48.
Bytes fixed_seed(std::uint8_t first = 0) {
  Bytes seed(kSeedSize);
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(first + i);
  return seed;
}

Bytes extended(std::initializer_list<std::uint8_t> descriptor, std::size_t seed_size = kSeedSize) {
  Bytes bytes(descriptor);
  const Bytes seed = fixed_seed();
  bytes.insert(bytes.end(), seed.begin(), seed.begin() + std::min(seed_size, seed.size()));
  // Fills up only when more than 48 seed bytes are asked for: 3 descriptor bytes and a size of 49
  // give 52 bytes, the last being 0x5A. A size of 47 gives 50 bytes and no filler.
  bytes.resize(descriptor.size() + seed_size, 0x5A);
  return bytes;
}

TEST(Wallet, SameSeedGivesSameKeysAndAddress) {
  Result<Wallet> first = NewWalletFromSeed(fixed_seed());
  Result<Wallet> second = NewWalletFromSeed(fixed_seed());
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->GetPK(), second->GetPK());
  EXPECT_EQ(first->key()->secret_key(), second->key()->secret_key());
  EXPECT_EQ(first->GetAddress(), second->GetAddress());

  // The key seed is SHA-256 of the 48 seed bytes alone; the descriptor is not hashed.
  const Sha256Digest digest = sha256(fixed_seed());
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(), first->key()->key_seed().begin()));
  EXPECT_EQ(first->GetAddress(), UnsafeGetAddress(first->GetPK(), NewMLDSA87Descriptor()));
  // Seeds 0 to 47 and 1 to 48 must lead to different addresses.
  EXPECT_NE(first->GetAddress(), NewWalletFromSeed(fixed_seed(1))->GetAddress());
}

TEST(Wallet, SigningContextAndSignatures) {
  // The first four bytes are the ASCII codes of "ZIDE", then the 0x01, then the descriptor 1, 0,
  // 0.
  EXPECT_EQ(signing_context(NewMLDSA87Descriptor()),
            (std::array<std::uint8_t, 8>{0x5A, 0x49, 0x44, 0x45, 0x01, 0x01, 0x00, 0x00}));
  Result<Wallet> wallet = NewWalletFromSeed(fixed_seed());
  ASSERT_TRUE(wallet.ok());
  const Bytes digest(32, 0xAB);
  Result<mldsa87::Signature> first = Sign(digest, &wallet.value());
  Result<mldsa87::Signature> second = Sign(digest, &wallet.value());
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok());
  EXPECT_NE(first.value(), second.value());  // hedged: fresh randomness each time
  const auto context = signing_context(wallet->GetDescriptor());
  const auto pk = wallet->GetPK();
  EXPECT_TRUE(mldsa87::verify(pk, context, digest, first.value()));
  EXPECT_TRUE(mldsa87::verify(pk, context, digest, second.value()));
  // The dropped eighth byte is zero, yet verification must still fail, because ML-DSA binds the
  // context's length as well as its bytes.
  EXPECT_FALSE(mldsa87::verify(pk, ByteView(context).first(7), digest, first.value()));
}

TEST(Wallet, HashSigningNeedsExactly32Bytes) {
  Result<Wallet> wallet = NewWalletFromSeed(fixed_seed());
  ASSERT_TRUE(wallet.ok());
  // Empty, one byte short and one byte long; the error text repeats the size received.
  for (std::size_t size : {0u, 31u, 33u}) {
    Result<mldsa87::Signature> signature = Sign(Bytes(size, 1), &wallet.value());
    ASSERT_FALSE(signature.ok());
    EXPECT_EQ(signature.error(), "hash is required to be exactly 32 bytes (" + std::to_string(size) + ")");
  }
  // The digest has the right size here because the size check runs first and would otherwise hide
  // the null wallet error.
  EXPECT_EQ(Sign(Bytes(32, 1), nullptr).error(), "keypair is uninitialised");
}

TEST(Wallet, KeyContextLimit) {
  Result<Wallet> wallet = NewWalletFromSeed(fixed_seed());
  ASSERT_TRUE(wallet.ok());
  const Bytes message = {1, 2, 3};
  // Calls the key object directly, since the wallet's own Sign always passes its fixed 8-byte
  // context and can't reach the limit. 255 is the largest length that fits the single length byte
  // ML-DSA uses.
  Result<mldsa87::Signature> longest = wallet->key()->Sign(Bytes(255, 7), message);
  ASSERT_TRUE(longest.ok());
  EXPECT_TRUE(mldsa87::verify(wallet->GetPK(), Bytes(255, 7), message, longest.value()));
  EXPECT_EQ(wallet->key()->Sign(Bytes(256, 7), message).error(), "invalid context");
}

TEST(Wallet, WipeKeepsAddressAndRefusesSigning) {
  Result<Wallet> wallet = NewWalletFromSeed(fixed_seed());
  ASSERT_TRUE(wallet.ok());
  // Both values are taken before the wipe so that they can be compared with what the wallet
  // reports afterwards.
  const Address address = wallet->GetAddress();
  const mldsa87::PublicKey pk = wallet->GetPK();
  wallet->Wipe();
  EXPECT_EQ(wallet->key()->state(), keyState::kZeroized);
  EXPECT_EQ(wallet->GetAddress(), address);
  EXPECT_EQ(wallet->GetPK(), pk);
  auto all_zero = [](const auto& bytes) { return std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 0; }); };
  EXPECT_TRUE(all_zero(wallet->seed()));
  EXPECT_TRUE(all_zero(wallet->key()->secret_key()));
  EXPECT_TRUE(all_zero(wallet->key()->key_seed()));
  // The wallet still has its key object, so the refusal comes from the key's state and not from
  // the wallet's own missing-key check.
  EXPECT_EQ(wallet->Sign(Bytes(32)).error(), "secret key is zeroized");
  // A key that was never generated is refused with a different text from one that was wiped.
  EXPECT_EQ(MLDSA87().Sign({}, {}).error(), "keypair is uninitialised");
}

TEST(Wallet, ExtendedSeedChecks) {
  struct Case {
    Bytes bytes;
    std::string error;  // empty: accepted
  };
  // Seed sizes 47 and 49 make 50 and 52 bytes in total, on either side of the required 51. The
  // descriptor cases have the right length, so they get past that check; type 0 has a name in the
  // enum but is refused like the unnamed type 2.
  const Case cases[] = {
      {extended({1, 0, 0}), ""},
      {extended({1, 0, 0}, 47), "invalid length of extendedSeedBytes"},
      {extended({1, 0, 0}, 49), "invalid length of extendedSeedBytes"},
      {{}, "invalid length of extendedSeedBytes"},
      {extended({1, 0, 1}), "invalid descriptor"},
      {extended({2, 0, 0}), "invalid descriptor"},
      {extended({0, 0, 0}), "invalid descriptor"},
  };
  const Address expected = NewWalletFromSeed(fixed_seed())->GetAddress();
  for (const Case& c : cases) {
    Result<ExtendedSeed> seed = NewExtendedSeedFromBytes(c.bytes);
    Result<Wallet> restored = RestoreFromSeedBytes(c.bytes);
    if (c.error.empty()) {
      ASSERT_TRUE(seed.ok());
      ASSERT_TRUE(restored.ok());
      EXPECT_EQ(restored->GetAddress(), expected);
      EXPECT_EQ(NewWalletFromExtendedSeed(seed.value())->GetAddress(), expected);
      // Round trip: the bytes the wallet was restored from come back out of GetSeed unchanged.
      EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), restored->GetSeed()->begin()));
    } else {
      EXPECT_EQ(seed.error(), c.error);
      // RestoreFromSeedBytes passes the parser's error on as it is, so both calls give the same
      // text.
      EXPECT_EQ(restored.error(), c.error);
    }
  }
  // Filled by hand because NewExtendedSeedFromBytes would refuse this descriptor before the
  // function under test saw it.
  ExtendedSeed bad_descriptor;
  bad_descriptor[0] = 2;
  EXPECT_EQ(NewWalletFromExtendedSeed(bad_descriptor).error(),
            "failed to generate ML_DSA_87 descriptor from extended seed: invalid ML_DSA_87 descriptor");
}

TEST(Wallet, GenerateAndRandomFailure) {
  EXPECT_EQ(Generate(0).error(), "unsupported wallet type");
  Result<Wallet> generated = Generate(ML_DSA_87);
  ASSERT_TRUE(generated.ok());
  EXPECT_NE(generated->GetAddress(), NewWallet()->GetAddress());

  // The wallet above had to be generated before this point, as NewWallet fails once the source
  // does.
  set_random_source_for_testing([](std::span<std::uint8_t>) -> Status { return error("no entropy"); });
  const Result<Wallet> failed = NewWallet();
  const Result<mldsa87::Signature> unsigned_ = generated->Sign(Bytes(32));
  // The normal source is put back before the results are checked, so later tests are not left with
  // the failing one.
  set_random_source_for_testing(nullptr);
  EXPECT_EQ(failed.error(), "failed to generate random seed for ML_DSA_87 address: no entropy");
  EXPECT_EQ(unsigned_.error(), "seed generation failed");
}

TEST(Wallet, WalletTypeTexts) {
  EXPECT_EQ(wallet_type_text(0), "SPHINCSPLUS_256S");
  EXPECT_EQ(wallet_type_text(1), "ML_DSA_87");
  EXPECT_EQ(wallet_type_text(255), "InvalidWalletType");
  EXPECT_EQ(wallet_type_text(7), "UnknownWalletType(7)");
}

// Packs 2,048 t1 values into a public key (after a zero ρ), 10 bits each, least significant bit first.
mldsa87::PublicKey public_key_with_t1(const std::vector<std::uint16_t>& t1) {
  mldsa87::PublicKey pk{};
  for (std::size_t i = 0; i < t1.size(); ++i) {
    for (int bit = 0; bit < 10; ++bit) {
      // The first 32 bytes are skipped. Bit 0 of coefficient 1 lands at 256 + 10 = 266, which is
      // bit 2 of byte 33.
      const std::size_t position = 32 * 8 + i * 10 + bit;
      if (t1[i] >> bit & 1) pk[position / 8] |= static_cast<std::uint8_t>(1 << (position % 8));
    }
  }
  return pk;
}

TEST(PublicKeyCheck, CountsBothBandsInclusively) {
  // Values at and just outside each band edge: 96..415 and 608..927 count.
  const std::vector<std::pair<std::uint16_t, bool>> edges = {
      {95, false}, {96, true}, {415, true}, {416, false}, {607, false}, {608, true}, {927, true}, {928, false}};
  for (const auto& [value, counted] : edges) {
    std::vector<std::uint16_t> t1(mldsa87::kT1Coefficients, 0);
    // The other coefficients are 0, outside both bands, so the count depends on this value alone.
    t1[100] = value;
    EXPECT_EQ(count_large_t1_coefficients(public_key_with_t1(t1)), counted ? 1 : 0) << value;
  }
}

TEST(PublicKeyCheck, ThresholdIs76) {
  for (int count : {75, 76}) {
    std::vector<std::uint16_t> t1(mldsa87::kT1Coefficients, 1023);
    // The filler 1023 lies above both bands and 200 lies inside the lower one, so exactly `count`
    // coefficients are large. With a stride of 27 the last index is 75 * 27 = 2025, still below
    // 2048.
    for (int i = 0; i < count; ++i) t1[static_cast<std::size_t>(i) * 27] = 200;
    const mldsa87::PublicKey pk = public_key_with_t1(t1);
    Status status = ValidatePublicKey(&pk);
    EXPECT_EQ(status.ok(), count == 76);
    if (count == 75) {
      EXPECT_EQ(status.error(), "public key is weak: fewer than 76 of 2048 t1 coefficients are large");
    }
  }
  EXPECT_EQ(ValidatePublicKey(nullptr).error(), "public key is nil");
}

}  // namespace
}  // namespace vltr
