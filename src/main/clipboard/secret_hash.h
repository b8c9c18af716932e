#pragma once
// The keyed hash by which the program remembers a copied secret without keeping its text.

#include <cstdint>
#include <string_view>

namespace vltr::shell {

struct SipKeys {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
};

// SipHash with the given numbers of compression and finalisation rounds, over bytes.
std::uint64_t siphash(const SipKeys& keys, std::string_view bytes, int compression_rounds, int finalisation_rounds);

// SipHash-1-3 over the text's UTF-8 bytes followed by the byte 0xFF.
std::uint64_t secret_hash_with(const SipKeys& keys, std::string_view text);

// The two keys of secret_hash: drawn once per process from the system's secure random source, the
// same for every thread afterwards.
const SipKeys& secret_hash_keys();

// secret_hash_with under the process's keys: only ever compared with another hash of this process.
std::uint64_t secret_hash(std::string_view text);

}  // namespace vltr::shell
