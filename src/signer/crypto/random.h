#pragma once
// The cryptographically secure random source: the operating system's (getrandom on Linux, the host's
// random_get in the WebAssembly module, which the loader serves from crypto.getRandomValues).

#include <cstdint>
#include <span>

#include "base/result.h"

namespace vltr {

Status random_fill(std::span<std::uint8_t> out);

// Tests replace the source to make randomness repeatable or to make it fail; nullptr restores it.
using RandomSource = Status (*)(std::span<std::uint8_t> out);
void set_random_source_for_testing(RandomSource source);

}  // namespace vltr
