// Times the signing module's costly operations, built natively and for wasm32-wasi, so that bench/run.mjs
// can set the two builds and the JavaScript peers side by side, run by run. Each command prints one JSON
// line: the milliseconds per operation, and a check value that the peers must reproduce to show that they
// did the same work.
//
//   signer_timings keygen <count>          ML-DSA-87 key pairs from fixed seeds ξ
//   signer_timings sign <count>            ML-DSA-87 signatures of fixed digests with fixed rnd
//   signer_timings argon2id <t> <m> <p>    a 32-byte key from a fixed password and salt (m in KiB)

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "signer/crypto/argon2id.h"
#include "signer/crypto/ml_dsa87.h"
#include "signer/crypto/sha256.h"

namespace {

using namespace vltr;
using Clock = std::chrono::steady_clock;

// The inputs, shared with bench/run.mjs: byte j of the i-th 32-byte value is (i * 31 + j * 7 + tag) mod 256.
std::array<std::uint8_t, 32> fixed_value(unsigned i, unsigned tag) {
  std::array<std::uint8_t, 32> value;
  for (unsigned j = 0; j < value.size(); ++j) value[j] = static_cast<std::uint8_t>(i * 31 + j * 7 + tag);
  return value;
}

constexpr unsigned kSeedTag = 1, kDigestTag = 2, kRndTag = 3, kSaltTag = 4;
constexpr std::uint8_t kSigningContext[] = {0x5a, 0x49, 0x44, 0x45, 0x01, 0x01, 0x00, 0x00};
constexpr std::string_view kPassword = "correct horse battery staple";

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print_result(double ms_per_operation, ByteView check) {
  std::printf("{\"ms\":%.4f,\"check\":\"%s\"}\n", ms_per_operation, to_hex(check).c_str());
}

// Check: SHA-256 of the last public key.
void time_key_generation(unsigned count) {
  mldsa87::PublicKey public_key;
  std::vector<std::uint8_t> secret_key(mldsa87::kSecretKeySize);
  const Clock::time_point start = Clock::now();
  for (unsigned i = 0; i < count; ++i) {
    mldsa87::generate_key_pair(fixed_value(i, kSeedTag), public_key,
                               std::span<std::uint8_t, mldsa87::kSecretKeySize>(secret_key));
  }
  print_result(milliseconds_since(start) / count, sha256(public_key));
}

// Check: SHA-256 of all the signatures, one after another.
void time_signing(unsigned count) {
  mldsa87::PublicKey public_key;
  std::array<std::uint8_t, mldsa87::kSecretKeySize> secret_key;
  mldsa87::generate_key_pair(fixed_value(0, kSeedTag), public_key, secret_key);
  std::vector<std::uint8_t> signatures(count * mldsa87::kSignatureSize);
  const Clock::time_point start = Clock::now();
  for (unsigned i = 0; i < count; ++i) {
    const std::span<std::uint8_t, mldsa87::kSignatureSize> signature(&signatures[i * mldsa87::kSignatureSize],
                                                                     mldsa87::kSignatureSize);
    if (mldsa87::sign(signature, secret_key, kSigningContext, fixed_value(i, kDigestTag), fixed_value(i, kRndTag)) !=
        mldsa87::SignOutcome::kSigned) {
      std::fprintf(stderr, "signing failed\n");
      std::exit(1);
    }
  }
  print_result(milliseconds_since(start) / count, sha256(signatures));
}

// Check: the derived key.
void time_argon2id(const Argon2Params& params) {
  std::uint8_t key[32];
  const Clock::time_point start = Clock::now();
  const Status status = argon2id(key, as_bytes(kPassword), fixed_value(0, kSaltTag), params);
  const double ms = milliseconds_since(start);
  if (!status) {
    std::fprintf(stderr, "%s\n", status.error().c_str());
    std::exit(1);
  }
  print_result(ms, key);
}

unsigned number(const char* text) {
  return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "keygen" && argc == 3) {
    time_key_generation(number(argv[2]));
  } else if (command == "sign" && argc == 3) {
    time_signing(number(argv[2]));
  } else if (command == "argon2id" && argc == 5) {
    time_argon2id({number(argv[2]), number(argv[3]), number(argv[4])});
  } else {
    std::fprintf(stderr, "usage: signer_timings keygen|sign <count> | argon2id <t> <m> <p>\n");
    return 2;
  }
  return 0;
}
