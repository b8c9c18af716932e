// Native figures for key generation, signing and both Argon2id settings of the keystore.
// Run: build/native/bench/signer_bench

#include <benchmark/benchmark.h>

#include "signer/crypto/argon2id.h"
#include "signer/crypto/ml_dsa87.h"
#include "signer/wallet/wallet.h"

namespace {

using namespace vltr;

void KeyGeneration(benchmark::State& state) {
  Bytes seed(kSeedSize, 0x42);
  for (auto _ : state) {
    Result<Wallet> wallet = NewWalletFromSeed(seed);
    benchmark::DoNotOptimize(wallet.ok());
    seed[0]++;
  }
}
BENCHMARK(KeyGeneration)->Unit(benchmark::kMillisecond);

void SignHash(benchmark::State& state) {
  const Result<Wallet> wallet = NewWalletFromSeed(Bytes(kSeedSize, 0x42));
  const Bytes digest(32, 0x17);
  for (auto _ : state) {
    Result<mldsa87::Signature> signature = Sign(digest, &wallet.value());
    benchmark::DoNotOptimize(signature.ok());
  }
}
BENCHMARK(SignHash)->Unit(benchmark::kMillisecond);

void Argon2id(benchmark::State& state) {
  const Argon2Params params{static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)), 1};
  const Bytes salt(32, 0x01);
  std::uint8_t key[32];
  for (auto _ : state) benchmark::DoNotOptimize(argon2id(key, as_bytes("correct horse"), salt, params).ok());
}
// The keystore's standard (t 4, 64 MiB) and strong (t 8, 256 MiB) settings.
BENCHMARK(Argon2id)->Args({4, 65536})->Args({8, 262144})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
