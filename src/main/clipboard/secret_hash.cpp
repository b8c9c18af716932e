/*
 * Computes SipHash with selectable round counts and applies it to a secret's text under keys drawn
 * for this process. secret_hash fetches the keys, secret_hash_with frames the text, and siphash
 * feeds the frame in eight-byte words through SipState. Another process draws its own keys, so
 * hashes can be compared only within one run.
 */
#include "main/clipboard/secret_hash.h"

#include <sys/random.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/wipe.h"

namespace vltr::shell {

namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void absorb(std::uint64_t word, int rounds) {
    v3 ^= word;
    for (int i = 0; i < rounds; ++i) round();
    v0 ^= word;
  }
};

// Takes 0 to 8 bytes, lowest first, whatever the machine's byte order: the bytes 0x61 0x62 give
// 0x6261. The cast to unsigned char keeps a byte of 0x80 or above from spreading its sign over the
// higher bytes.
std::uint64_t little_endian_word(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

SipKeys draw_keys() {
  SipKeys keys;
  std::uint8_t random[16];
  std::size_t got = 0;
  // getrandom may be interrupted or deliver fewer bytes than asked, so the loop continues at got
  // until all 16 are there.
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Without the secure random source the process cannot keep secrets unguessable; it stops rather
    // than run with keys someone could predict.
    if (n < 0) std::abort();
    got += static_cast<std::size_t>(n);
  }
  std::memcpy(&keys.first, random, 8);
  std::memcpy(&keys.second, random + 8, 8);
  // Leaves no second copy of the keys on the stack.
  secure_wipe(random, sizeof random);
  return keys;
}

}  // namespace

std::uint64_t siphash(const SipKeys& keys, std::string_view bytes, int compression_rounds, int finalisation_rounds) {
  SipState state{keys.first ^ 0x736f6d6570736575ULL, keys.second ^ 0x646f72616e646f6dULL,
                 keys.first ^ 0x6c7967656e657261ULL, keys.second ^ 0x7465646279746573ULL};
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t at = 0; at < whole; at += 8)
    state.absorb(little_endian_word(bytes.data() + at, 8), compression_rounds);
  // The leftover bytes, at most seven, fill the low end and the length modulo 256 the top byte.
  // Twelve bytes give one whole word, then a last word of 4 bytes with 0x0c on top. It is absorbed
  // even when nothing is left over.
  const std::uint64_t last =
      little_endian_word(bytes.data() + whole, bytes.size() - whole) | (std::uint64_t{bytes.size() & 0xff} << 56);
  state.absorb(last, compression_rounds);
  state.v2 ^= 0xff;
  for (int i = 0; i < finalisation_rounds; ++i) state.round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::uint64_t secret_hash_with(const SipKeys& keys, std::string_view text) {
  std::string framed;
  // Room for the text and the closing byte up front: a reallocation while appending would free a
  // buffer with the secret still in it, out of reach of the wipe below.
  framed.reserve(text.size() + 1);
  framed.append(text);
  framed.push_back('\xff');
  const std::uint64_t hash = siphash(keys, framed, 1, 3);
  secure_wipe(framed.data(), framed.size());
  return hash;
}

const SipKeys& secret_hash_keys() {
  // A function-local static is initialised once even when several threads arrive together; the
  // others wait for the finished keys.
  static const SipKeys SECRET_HASH_KEYS = draw_keys();
  return SECRET_HASH_KEYS;
}

std::uint64_t secret_hash(std::string_view text) {
  return secret_hash_with(secret_hash_keys(), text);
}

}  // namespace vltr::shell
