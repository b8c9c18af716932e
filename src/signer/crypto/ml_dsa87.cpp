/*
 * Generates ML-DSA-87 keys, signs, verifies and unpacks t1, doing the polynomial work through
 * PQClean's routines. Signing decodes the secret key, checks its small coefficients, hashes
 * context and message into mu, then repeats attempts with a new counter until one passes all
 * bounds. Secrets sit in structs whose destructors overwrite them, and these live in inner blocks
 * that end before the final stack wipe. The signature buffer doubles as work space during signing,
 * so it holds a signature only when the outcome is kSigned.
 */
#include "signer/crypto/ml_dsa87.h"

#include <algorithm>

#include "signer/crypto/wipe.h"

extern "C" {
#include "fips202.h"
#include "packing.h"
#include "params.h"
#include "poly.h"
#include "polyvec.h"
#include "sign.h"
}

namespace vltr::mldsa87 {
namespace {

template <class T>
void wipe(T& value) {
  secure_wipe(&value, sizeof value);
}

// The secret vectors of a decoded key; wiped however the holder leaves.
struct SecretVectors {
  std::uint8_t rho[SEEDBYTES];
  std::uint8_t tr[TRBYTES];
  std::uint8_t key[SEEDBYTES];
  polyvecl s1;
  polyveck s2;
  polyveck t0;
  ~SecretVectors() { secure_wipe(this, sizeof *this); }
};

// Tests every coefficient, without an early exit, so the time does not depend on where a bad one is.
bool coefficients_within_eta(const SecretVectors& key) {
  // One unsigned comparison covers both ends of the range: with ETA = 2, a coefficient of 2
  // becomes 4 and passes, while -3 becomes -1, which wraps to 4294967295 and fails.
  std::uint32_t outside = 0;
  for (const poly& p : key.s1.vec)
    for (std::int32_t c : p.coeffs) outside |= static_cast<std::uint32_t>(c + ETA) > 2 * ETA;
  for (const poly& p : key.s2.vec)
    for (std::int32_t c : p.coeffs) outside |= static_cast<std::uint32_t>(c + ETA) > 2 * ETA;
  return outside == 0;
}

// One rejection-sampling attempt of Sign_internal; true when it produced a signature.
bool attempt(std::uint8_t* signature, const polyvecl mat[K], const SecretVectors& key, const std::uint8_t mu[CRHBYTES],
             const std::uint8_t rho_prime[CRHBYTES], std::uint16_t kappa) {
  // The destructor also covers the early returns, because a rejected y or z could reveal something
  // about the secret vectors.
  struct Working {
    polyvecl y, z;
    polyveck w1, w0, h;
    poly cp;
    ~Working() { secure_wipe(this, sizeof *this); }
  } w;

  PQCLEAN_MLDSA87_CLEAN_polyvecl_uniform_gamma1(&w.y, rho_prime, kappa);
  // The transform works in place, so y itself stays untransformed for the sum z = y + c·s1 below.
  w.z = w.y;
  PQCLEAN_MLDSA87_CLEAN_polyvecl_ntt(&w.z);
  PQCLEAN_MLDSA87_CLEAN_polyvec_matrix_pointwise_montgomery(&w.w1, mat, &w.z);
  PQCLEAN_MLDSA87_CLEAN_polyveck_reduce(&w.w1);
  PQCLEAN_MLDSA87_CLEAN_polyveck_invntt_tomont(&w.w1);
  // Decomposing expects coefficients in 0..q-1, and the inverse transform can leave negative ones.
  PQCLEAN_MLDSA87_CLEAN_polyveck_caddq(&w.w1);
  PQCLEAN_MLDSA87_CLEAN_polyveck_decompose(&w.w1, &w.w0, &w.w1);
  // The packed w1 is only hash input; the challenge seed squeezed below overwrites its start,
  // where the finished signature keeps that seed.
  PQCLEAN_MLDSA87_CLEAN_polyveck_pack_w1(signature, &w.w1);

  shake256incctx state;
  shake256_inc_init(&state);
  shake256_inc_absorb(&state, mu, CRHBYTES);
  shake256_inc_absorb(&state, signature, K * POLYW1_PACKEDBYTES);
  shake256_inc_finalize(&state);
  shake256_inc_squeeze(signature, CTILDEBYTES, &state);
  shake256_inc_ctx_release(&state);
  PQCLEAN_MLDSA87_CLEAN_poly_challenge(&w.cp, signature);
  PQCLEAN_MLDSA87_CLEAN_poly_ntt(&w.cp);

  // The secret vectors must already be in the transform domain; sign_with_decoded_key converts
  // them once for all attempts.
  PQCLEAN_MLDSA87_CLEAN_polyvecl_pointwise_poly_montgomery(&w.z, &w.cp, &key.s1);
  PQCLEAN_MLDSA87_CLEAN_polyvecl_invntt_tomont(&w.z);
  PQCLEAN_MLDSA87_CLEAN_polyvecl_add(&w.z, &w.z, &w.y);
  PQCLEAN_MLDSA87_CLEAN_polyvecl_reduce(&w.z);
  // A larger z would depend visibly on s1, so the attempt is dropped. With the standard's values
  // the bound is 2^19 - 120 = 524168.
  if (PQCLEAN_MLDSA87_CLEAN_polyvecl_chknorm(&w.z, GAMMA1 - BETA)) return false;

  // h is scratch at first: it holds c·s2, then c·t0, and only at the end the hint.
  PQCLEAN_MLDSA87_CLEAN_polyveck_pointwise_poly_montgomery(&w.h, &w.cp, &key.s2);
  PQCLEAN_MLDSA87_CLEAN_polyveck_invntt_tomont(&w.h);
  PQCLEAN_MLDSA87_CLEAN_polyveck_sub(&w.w0, &w.w0, &w.h);
  PQCLEAN_MLDSA87_CLEAN_polyveck_reduce(&w.w0);
  // Within this bound, subtracting c·s2 cannot have changed the high bits w1 that the challenge
  // was computed from.
  if (PQCLEAN_MLDSA87_CLEAN_polyveck_chknorm(&w.w0, GAMMA2 - BETA)) return false;

  PQCLEAN_MLDSA87_CLEAN_polyveck_pointwise_poly_montgomery(&w.h, &w.cp, &key.t0);
  PQCLEAN_MLDSA87_CLEAN_polyveck_invntt_tomont(&w.h);
  PQCLEAN_MLDSA87_CLEAN_polyveck_reduce(&w.h);
  if (PQCLEAN_MLDSA87_CLEAN_polyveck_chknorm(&w.h, GAMMA2)) return false;

  PQCLEAN_MLDSA87_CLEAN_polyveck_add(&w.w0, &w.w0, &w.h);
  // The encoding has room for OMEGA hint positions, so an attempt with more is rejected.
  if (PQCLEAN_MLDSA87_CLEAN_polyveck_make_hint(&w.h, &w.w0, &w.w1) > OMEGA) return false;

  PQCLEAN_MLDSA87_CLEAN_pack_sig(signature, signature, &w.z, &w.h);
  return true;
}

SignOutcome sign_with_decoded_key(std::uint8_t* signature, SecretVectors& key, ByteView context, ByteView message,
                                  const std::uint8_t* rnd) {
  struct Seeds {
    std::uint8_t mu[CRHBYTES];
    std::uint8_t key_rnd_mu[SEEDBYTES + RNDBYTES + CRHBYTES];
    std::uint8_t rho_prime[CRHBYTES];
    ~Seeds() { secure_wipe(this, sizeof *this); }
  } seeds;

  // The zero marks the pure form. The length byte keeps context "ab" with message "c" apart from
  // context "a" with message "bc".
  const std::uint8_t prefix[2] = {0, static_cast<std::uint8_t>(context.size())};
  shake256incctx state;
  shake256_inc_init(&state);
  shake256_inc_absorb(&state, key.tr, TRBYTES);
  shake256_inc_absorb(&state, prefix, sizeof prefix);
  shake256_inc_absorb(&state, context.data(), context.size());
  shake256_inc_absorb(&state, message.data(), message.size());
  shake256_inc_finalize(&state);
  shake256_inc_squeeze(seeds.mu, CRHBYTES, &state);
  shake256_inc_ctx_release(&state);

  // The nonce seed hashes K, rnd and mu together, so y depends on the message and on a secret even
  // if rnd repeats.
  std::copy_n(key.key, SEEDBYTES, seeds.key_rnd_mu);
  std::copy_n(rnd, RNDBYTES, seeds.key_rnd_mu + SEEDBYTES);
  std::copy_n(seeds.mu, CRHBYTES, seeds.key_rnd_mu + SEEDBYTES + RNDBYTES);
  shake256(seeds.rho_prime, CRHBYTES, seeds.key_rnd_mu, sizeof seeds.key_rnd_mu);

  polyvecl mat[K];
  PQCLEAN_MLDSA87_CLEAN_polyvec_matrix_expand(mat, key.rho);
  // This changes the caller's key in place, so the range check on s1 and s2 has to come before it.
  PQCLEAN_MLDSA87_CLEAN_polyvecl_ntt(&key.s1);
  PQCLEAN_MLDSA87_CLEAN_polyveck_ntt(&key.s2);
  PQCLEAN_MLDSA87_CLEAN_polyveck_ntt(&key.t0);

  // Each kappa yields a different y from the same rho_prime. About four attempts are expected on
  // average, so reaching the limit is extremely unlikely.
  for (int kappa = 0; kappa < kMaxSigningAttempts; ++kappa) {
    if (attempt(signature, mat, key, seeds.mu, seeds.rho_prime, static_cast<std::uint16_t>(kappa))) {
      return SignOutcome::kSigned;
    }
  }
  return SignOutcome::kAllAttemptsRejected;
}

}  // namespace

void generate_key_pair(std::span<const std::uint8_t, kSeedSize> xi, std::span<std::uint8_t, kPublicKeySize> public_key,
                       std::span<std::uint8_t, kSecretKeySize> secret_key) {
  {
    struct Working {
      std::uint8_t seed_k_l[SEEDBYTES + 2];
      std::uint8_t expanded[2 * SEEDBYTES + CRHBYTES];  // ρ, ρ′, K
      std::uint8_t tr[TRBYTES];
      polyvecl s1, s1_hat;
      polyveck s2, t1, t0;
      ~Working() { secure_wipe(this, sizeof *this); }
    } w;
    polyvecl mat[K];

    std::copy(xi.begin(), xi.end(), w.seed_k_l);
    w.seed_k_l[SEEDBYTES] = K;
    w.seed_k_l[SEEDBYTES + 1] = L;
    shake256(w.expanded, sizeof w.expanded, w.seed_k_l, sizeof w.seed_k_l);
    // The 128 bytes split into rho at 0..31, rho_prime at 32..95 and K at 96..127.
    const std::uint8_t* rho = w.expanded;
    const std::uint8_t* rho_prime = rho + SEEDBYTES;
    const std::uint8_t* key = rho_prime + CRHBYTES;

    PQCLEAN_MLDSA87_CLEAN_polyvec_matrix_expand(mat, rho);
    // s1 takes nonces 0 to 6 and s2 starts at L = 7, so no two polynomials share a sampling
    // stream.
    PQCLEAN_MLDSA87_CLEAN_polyvecl_uniform_eta(&w.s1, rho_prime, 0);
    PQCLEAN_MLDSA87_CLEAN_polyveck_uniform_eta(&w.s2, rho_prime, L);

    // The secret key stores s1 with its small coefficients, so only a copy is transformed.
    w.s1_hat = w.s1;
    PQCLEAN_MLDSA87_CLEAN_polyvecl_ntt(&w.s1_hat);
    PQCLEAN_MLDSA87_CLEAN_polyvec_matrix_pointwise_montgomery(&w.t1, mat, &w.s1_hat);
    PQCLEAN_MLDSA87_CLEAN_polyveck_reduce(&w.t1);
    PQCLEAN_MLDSA87_CLEAN_polyveck_invntt_tomont(&w.t1);
    PQCLEAN_MLDSA87_CLEAN_polyveck_add(&w.t1, &w.t1, &w.s2);
    PQCLEAN_MLDSA87_CLEAN_polyveck_caddq(&w.t1);
    // Splits t into t1·2^13 + t0: 10000 becomes t1 = 1 and t0 = 1808. Only t1 is published.
    PQCLEAN_MLDSA87_CLEAN_polyveck_power2round(&w.t1, &w.t0, &w.t1);
    PQCLEAN_MLDSA87_CLEAN_pack_pk(public_key.data(), rho, &w.t1);

    // tr is the hash of the encoded public key, so the key must be packed first.
    shake256(w.tr, TRBYTES, public_key.data(), kPublicKeySize);
    PQCLEAN_MLDSA87_CLEAN_pack_sk(secret_key.data(), rho, w.tr, key, &w.t0, &w.s1, &w.s2);
  }
  wipe_stack_below();
}

SignOutcome sign(std::span<std::uint8_t, kSignatureSize> signature, std::span<const std::uint8_t, kSecretKeySize> secret_key,
                 ByteView context, ByteView message, std::span<const std::uint8_t, kRandomSize> rnd) {
  SignOutcome outcome;
  {
    SecretVectors key;
    PQCLEAN_MLDSA87_CLEAN_unpack_sk(key.rho, key.tr, key.key, &key.t0, &key.s1, &key.s2, secret_key.data());
    outcome = coefficients_within_eta(key)
                  ? sign_with_decoded_key(signature.data(), key, context, message, rnd.data())
                  : SignOutcome::kInvalidSecretKey;
  }
  wipe_stack_below();
  // A failed run may leave a packed w1 or a rejected challenge seed in the buffer; the caller gets
  // zeros instead.
  if (outcome != SignOutcome::kSigned) secure_wipe(signature.data(), signature.size());
  return outcome;
}

bool verify(ByteView public_key, ByteView context, ByteView message, ByteView signature) {
  // The library takes the public key as a bare pointer, so its length has to be checked here; the
  // signature's length is passed on.
  if (public_key.size() != kPublicKeySize || context.size() > 255) return false;
  return PQCLEAN_MLDSA87_CLEAN_crypto_sign_verify_ctx(signature.data(), signature.size(), message.data(), message.size(),
                                                      context.data(), context.size(), public_key.data()) == 0;
}

std::array<std::uint16_t, kT1Coefficients> decode_t1(std::span<const std::uint8_t, kPublicKeySize> public_key) {
  std::uint8_t rho[SEEDBYTES];
  polyveck t1;
  PQCLEAN_MLDSA87_CLEAN_unpack_pk(rho, &t1, public_key.data());
  std::array<std::uint16_t, kT1Coefficients> coefficients;
  // Coefficient j of polynomial i goes to i·256 + j, so coefficient 5 of polynomial 3 is at 773.
  for (int i = 0; i < K; ++i)
    for (int j = 0; j < N; ++j) coefficients[i * N + j] = static_cast<std::uint16_t>(t1.vec[i].coeffs[j]);
  return coefficients;
}

}  // namespace vltr::mldsa87
