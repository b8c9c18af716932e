#pragma once
// Random sources for tests: a predictable one and one that always fails.

#include <cstdint>
#include <span>

#include "signer/crypto/random.h"

namespace vltr::testing {

// Bytes 0, 1, 2, … (plus `start`), so a test can predict every byte it is given.
template <std::uint8_t start = 0>
Status counting_source(std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i + start);
  return {};
}

inline Status failing_source(std::span<std::uint8_t>) { return error("entropy pool gone"); }

}  // namespace vltr::testing
