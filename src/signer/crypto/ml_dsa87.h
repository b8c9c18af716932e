#pragma once
// ML-DSA-87 (FIPS 204, final) around the polynomial routines of the crypto sources: key generation from
// a caller-given seed ξ and hedged signing with a caller-given rnd, with our own limits and zeroing.

#include <array>
#include <cstdint>
#include <span>

#include "signer/crypto/bytes.h"

namespace vltr::mldsa87 {

constexpr std::size_t kSeedSize = 32;
constexpr std::size_t kRandomSize = 32;
constexpr std::size_t kPublicKeySize = 2592;
constexpr std::size_t kSecretKeySize = 4896;
constexpr std::size_t kSignatureSize = 4627;
constexpr int kMaxSigningAttempts = 1024;
constexpr std::size_t kT1Coefficients = 8 * 256;

using PublicKey = std::array<std::uint8_t, kPublicKeySize>;
using Signature = std::array<std::uint8_t, kSignatureSize>;

// ML-DSA.KeyGen_internal(ξ). Every secret intermediate is overwritten before it returns.
void generate_key_pair(std::span<const std::uint8_t, kSeedSize> xi, std::span<std::uint8_t, kPublicKeySize> public_key,
                       std::span<std::uint8_t, kSecretKeySize> secret_key);

enum class SignOutcome { kSigned, kInvalidSecretKey, kAllAttemptsRejected };

// ML-DSA.Sign_internal over M′ = 0, |context|, context, message (the pure form; the caller keeps the
// context to at most 255 bytes). The secret key's s1 and s2 must hold coefficients in −2..2. Every secret
// intermediate is overwritten before it returns, whatever the outcome.
SignOutcome sign(std::span<std::uint8_t, kSignatureSize> signature, std::span<const std::uint8_t, kSecretKeySize> secret_key,
                 ByteView context, ByteView message, std::span<const std::uint8_t, kRandomSize> rnd);

// ML-DSA.Verify with a context of at most 255 bytes.
bool verify(ByteView public_key, ByteView context, ByteView message, ByteView signature);

// The 2,048 t1 coefficients (each 0 to 1023) of an encoded public key, in order.
std::array<std::uint16_t, kT1Coefficients> decode_t1(std::span<const std::uint8_t, kPublicKeySize> public_key);

}  // namespace vltr::mldsa87
