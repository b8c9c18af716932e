#include "signer/crypto/random.h"

#include <unistd.h>

#include <algorithm>

namespace vltr {
namespace {

Status system_random(std::span<std::uint8_t> out) {
  // getentropy serves at most 256 bytes a call, on glibc and on WASI alike.
  constexpr std::size_t kChunk = 256;
  for (std::size_t done = 0; done < out.size(); done += kChunk) {
    const std::size_t n = std::min(kChunk, out.size() - done);
    if (getentropy(out.data() + done, n) != 0) return error("random source unavailable");
  }
  return {};
}

RandomSource g_source = nullptr;

}  // namespace

Status random_fill(std::span<std::uint8_t> out) { return g_source ? g_source(out) : system_random(out); }

void set_random_source_for_testing(RandomSource source) { g_source = source; }

}  // namespace vltr

// The ML-DSA sources name a random source for their own key generation, which this module never calls.
extern "C" int PQCLEAN_randombytes(std::uint8_t* output, std::size_t n) {
  return vltr::random_fill({output, n}).ok() ? 0 : -1;
}
