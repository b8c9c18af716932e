#include "signer/crypto/ml_dsa87.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <string>

#include "signer/testing/openssl_oracle.h"

namespace vltr::mldsa87 {
namespace {

using vltr::testing::openssl_shake256;

using SecretKey = std::array<std::uint8_t, kSecretKeySize>;
using Seed = std::array<std::uint8_t, kSeedSize>;
using Random = std::array<std::uint8_t, kRandomSize>;

// Secret-key layout: ρ (32), K (32), tr (64), then s1 (7 polynomials) and s2 (8 polynomials) of 256
// coefficients at 3 bits each, then t0.
constexpr std::size_t kS1Offset = 128;
constexpr std::size_t kEtaPolyBytes = 96;
constexpr std::size_t kS2Offset = kS1Offset + 7 * kEtaPolyBytes;

const std::array<std::uint8_t, 8> kWalletContext = {0x5A, 0x49, 0x44, 0x45, 0x01, 0x01, 0x00, 0x00};

Seed seed_from(std::uint8_t first) {
  Seed seed;
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(first + i);
  return seed;
}

Random random_from(std::uint8_t fill) {
  Random rnd;
  rnd.fill(fill);
  return rnd;
}

// Reads and writes `bits`-wide little-endian fields packed back to back, as the key encodings store them.
unsigned read_bits(ByteView bytes, std::size_t index, unsigned bits) {
  unsigned value = 0;
  for (unsigned b = 0; b < bits; ++b) {
    const std::size_t bit = index * bits + b;
    value |= ((bytes[bit / 8] >> (bit % 8)) & 1u) << b;
  }
  return value;
}

void write_bits(std::span<std::uint8_t> bytes, std::size_t index, unsigned bits, unsigned value) {
  for (unsigned b = 0; b < bits; ++b) {
    const std::size_t bit = index * bits + b;
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    bytes[bit / 8] = static_cast<std::uint8_t>(((value >> b) & 1u) ? bytes[bit / 8] | mask : bytes[bit / 8] & ~mask);
  }
}

class MlDsa87 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { generate_key_pair(seed_from(0), public_key_, secret_key_); }

  static Signature sign_ok(ByteView context, ByteView message, const Random& rnd = random_from(0x42)) {
    Signature signature;
    EXPECT_EQ(sign(signature, secret_key_, context, message, rnd), SignOutcome::kSigned);
    return signature;
  }

  static inline PublicKey public_key_;
  static inline SecretKey secret_key_;
};

TEST_F(MlDsa87, KeyPairDependsOnlyOnTheSeed) {
  PublicKey public_key;
  SecretKey secret_key;
  generate_key_pair(seed_from(0), public_key, secret_key);
  EXPECT_EQ(public_key, public_key_);
  EXPECT_EQ(secret_key, secret_key_);

  Seed other = seed_from(0);
  other[31] ^= 0x01;
  generate_key_pair(other, public_key, secret_key);
  EXPECT_NE(public_key, public_key_);
  EXPECT_NE(secret_key, secret_key_);
}

// ρ, ρ′ and K come from SHAKE-256 over ξ, the byte k = 8 and the byte l = 7; tr is SHAKE-256 of the public
// key. Both are recomputed here with OpenSSL and found where the encodings put them.
TEST_F(MlDsa87, KeyEncodingsCarryTheSeedExpansion) {
  const Seed xi = seed_from(0);
  Bytes input(xi.begin(), xi.end());
  input.push_back(8);
  input.push_back(7);
  const Bytes expanded = openssl_shake256(input, 128);
  const ByteView rho = ByteView(expanded).first(32);
  const ByteView key = ByteView(expanded).subspan(96, 32);
  const Bytes tr = openssl_shake256(public_key_, 64);

  EXPECT_EQ(to_hex(ByteView(public_key_).first(32)), to_hex(rho));
  EXPECT_EQ(to_hex(ByteView(secret_key_).first(32)), to_hex(rho));
  EXPECT_EQ(to_hex(ByteView(secret_key_).subspan(32, 32)), to_hex(key));
  EXPECT_EQ(to_hex(ByteView(secret_key_).subspan(64, 64)), to_hex(tr));
}

TEST_F(MlDsa87, DecodeT1GivesTheTenBitCoefficientsAfterRho) {
  const auto coefficients = decode_t1(public_key_);
  const ByteView packed = ByteView(public_key_).subspan(32);
  Bytes repacked(packed.size());
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    ASSERT_LE(coefficients[i], 1023) << i;
    write_bits(repacked, i, 10, coefficients[i]);
  }
  EXPECT_EQ(to_hex(repacked), to_hex(packed));
}

// A signature verifies under its own context and message and under nothing else; contexts run from empty
// to the 255 bytes the caller allows.
TEST_F(MlDsa87, SignatureVerifiesOnlyForItsContextAndMessage) {
  const Bytes long_context(255, 0xC3);
  const ByteView contexts[] = {{}, kWalletContext, long_context};
  const std::string message = "transfer 12 units";
  for (ByteView context : contexts) {
    const Signature signature = sign_ok(context, as_bytes(message));
    EXPECT_TRUE(verify(public_key_, context, as_bytes(message), signature)) << context.size();

    Bytes longer(context.begin(), context.end());
    longer.push_back(0);
    Bytes changed(context.begin(), context.end());
    if (!changed.empty()) changed.back() ^= 0x01;
    EXPECT_FALSE(verify(public_key_, longer, as_bytes(message), signature)) << context.size();
    if (!context.empty()) {
      EXPECT_FALSE(verify(public_key_, changed, as_bytes(message), signature)) << context.size();
      EXPECT_FALSE(verify(public_key_, {}, as_bytes(message), signature)) << context.size();
    }
    EXPECT_FALSE(verify(public_key_, context, as_bytes("transfer 13 units"), signature)) << context.size();
    EXPECT_FALSE(verify(public_key_, context, as_bytes(message + " "), signature)) << context.size();
  }
}

TEST_F(MlDsa87, FlippedSignatureByteFailsVerification) {
  const Signature signature = sign_ok(kWalletContext, as_bytes("message"));
  // The challenge seed (0..63), the response z (64..4543) and the hint (4544..4626).
  for (std::size_t position : {0, 63, 64, 2000, 4543, 4544, 4600, 4618, 4626}) {
    Signature flipped = signature;
    flipped[position] ^= 0x01;
    EXPECT_FALSE(verify(public_key_, kWalletContext, as_bytes("message"), flipped)) << position;
  }
}

TEST_F(MlDsa87, VerifyRefusesMalformedInputs) {
  const Signature signature = sign_ok(kWalletContext, as_bytes("message"));
  const Bytes context_256(256, 0);
  EXPECT_FALSE(verify(public_key_, context_256, as_bytes("message"), signature));
  EXPECT_FALSE(verify(ByteView(public_key_).first(kPublicKeySize - 1), kWalletContext, as_bytes("message"), signature));
  EXPECT_FALSE(verify(public_key_, kWalletContext, as_bytes("message"), ByteView(signature).first(kSignatureSize - 1)));
  Bytes padded(signature.begin(), signature.end());
  padded.push_back(0);
  EXPECT_FALSE(verify(public_key_, kWalletContext, as_bytes("message"), padded));
}

// Hedged signing: rnd is the only source of variation, and every rnd gives a valid signature.
TEST_F(MlDsa87, SignatureDependsOnRnd) {
  const Signature first = sign_ok(kWalletContext, as_bytes("message"), random_from(1));
  EXPECT_EQ(sign_ok(kWalletContext, as_bytes("message"), random_from(1)), first);
  const Signature second = sign_ok(kWalletContext, as_bytes("message"), random_from(2));
  EXPECT_NE(second, first);
  EXPECT_TRUE(verify(public_key_, kWalletContext, as_bytes("message"), first));
  EXPECT_TRUE(verify(public_key_, kWalletContext, as_bytes("message"), second));
}

// Each coefficient of s1 and s2 is stored as 2 − x in 3 bits; x of 5, 6 or 7 puts it outside −2..2.
// Coefficients at the start, across a byte boundary and at the very end of the two vectors are tried.
TEST_F(MlDsa87, SecretKeyCoefficientOutsideEtaIsRefused) {
  struct Case {
    const char* where;
    std::size_t poly_offset;
    std::size_t coefficient;
    unsigned code;
    SignOutcome outcome;
  };
  const Case cases[] = {
      {"s1[0][0] = -3", kS1Offset, 0, 5, SignOutcome::kInvalidSecretKey},
      {"s1[3][2] = -4", kS1Offset + 3 * kEtaPolyBytes, 2, 6, SignOutcome::kInvalidSecretKey},
      {"s1[6][255] = -5", kS1Offset + 6 * kEtaPolyBytes, 255, 7, SignOutcome::kInvalidSecretKey},
      {"s2[0][0] = -5", kS2Offset, 0, 7, SignOutcome::kInvalidSecretKey},
      {"s2[4][130] = -3", kS2Offset + 4 * kEtaPolyBytes, 130, 5, SignOutcome::kInvalidSecretKey},
      {"s2[7][255] = -4", kS2Offset + 7 * kEtaPolyBytes, 255, 6, SignOutcome::kInvalidSecretKey},
      {"s1[0][0] = 2", kS1Offset, 0, 0, SignOutcome::kSigned},
      {"s2[7][255] = -2", kS2Offset + 7 * kEtaPolyBytes, 255, 4, SignOutcome::kSigned},
  };
  // The offsets point at s1 and s2: the key as generated holds only the codes 0 to 4 there.
  const ByteView packed = ByteView(secret_key_).subspan(kS1Offset, 15 * kEtaPolyBytes);
  for (std::size_t i = 0; i < 15 * 256; ++i) ASSERT_LE(read_bits(packed, i, 3), 4u) << i;

  for (const Case& c : cases) {
    SecretKey edited = secret_key_;
    write_bits(std::span(edited).subspan(c.poly_offset, kEtaPolyBytes), c.coefficient, 3, c.code);
    Signature signature;
    signature.fill(0xA5);
    EXPECT_EQ(sign(signature, edited, kWalletContext, as_bytes("message"), random_from(3)), c.outcome) << c.where;
    if (c.outcome != SignOutcome::kSigned) {
      EXPECT_TRUE(std::all_of(signature.begin(), signature.end(), [](std::uint8_t b) { return b == 0; })) << c.where;
    }
  }
}

}  // namespace
}  // namespace vltr::mldsa87
