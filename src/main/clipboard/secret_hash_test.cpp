/*
 * Checks the hash from the inside out: siphash with 2-4 rounds against libsodium, with 1-3 rounds
 * against a second implementation, then the framing and the process's keys. Both comparisons run
 * over messages of 0 to 64 bytes, so each possible number of leftover bytes occurs, with up to
 * eight whole words before it.
 */
#include "main/clipboard/secret_hash.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <thread>

namespace vltr::shell {
namespace {

// A second SipHash written from the published description, word by word, to check the rounds
// parameter that libsodium (2-4 only) cannot.
std::uint64_t rotl(std::uint64_t x, int b) {
  // b must lie between 1 and 63, since shifting a 64-bit value by 64 is undefined; the rounds use
  // 13 to 32.
  return (x << b) | (x >> (64 - b));
}

std::uint64_t reference_siphash(std::uint64_t k0, std::uint64_t k1, const std::string& m, int c, int d) {
  std::uint64_t v[4] = {k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
                        k1 ^ 0x7465646279746573ULL};
  auto sipround = [&] {
    v[0] += v[1], v[1] = rotl(v[1], 13), v[1] ^= v[0], v[0] = rotl(v[0], 32);
    v[2] += v[3], v[3] = rotl(v[3], 16), v[3] ^= v[2];
    v[0] += v[3], v[3] = rotl(v[3], 21), v[3] ^= v[0];
    v[2] += v[1], v[1] = rotl(v[1], 17), v[1] ^= v[2], v[2] = rotl(v[2], 32);
  };
  std::string padded = m;
  // Grows by at least one byte, which leaves the last one free for the length: 12 bytes become 16,
  // and 8 also become 16. siphash builds its last word separately, so a padding mistake there
  // would show as a difference.
  padded.resize((m.size() / 8 + 1) * 8, '\0');
  padded.back() = static_cast<char>(m.size() & 0xff);
  for (std::size_t at = 0; at < padded.size(); at += 8) {
    std::uint64_t w = 0;
    // Going from the highest byte down makes the byte at the lowest address the lowest of the
    // word.
    for (int i = 7; i >= 0; --i) w = (w << 8) | static_cast<unsigned char>(padded[at + i]);
    v[3] ^= w;
    for (int i = 0; i < c; ++i) sipround();
    v[0] ^= w;
  }
  v[2] ^= 0xff;
  for (int i = 0; i < d; ++i) sipround();
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

// Byte i has the value i, so bytes swapped or read from the wrong place change the message.
std::string counting(std::size_t n) {
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(i);
  return bytes;
}

TEST(SipHash, TwoFourAgreesWithLibsodium) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  ASSERT_GE(sodium_init(), 0);
  unsigned char key[16];
  for (int i = 0; i < 16; ++i) key[i] = static_cast<unsigned char>(i);
  SipKeys keys;
  // Copies the key's bytes as they lie in memory, which on a little-endian machine gives the words
  // SipHash expects; the result is read back the same way.
  std::memcpy(&keys.first, key, 8);
  std::memcpy(&keys.second, key + 8, 8);
  for (std::size_t n = 0; n <= 64; ++n) {
    const std::string m = counting(n);
    unsigned char out[8];
    crypto_shorthash_siphash24(out, reinterpret_cast<const unsigned char*>(m.data()), m.size(), key);
    std::uint64_t expected;
    std::memcpy(&expected, out, 8);
    EXPECT_EQ(siphash(keys, m, 2, 4), expected) << n;
  }
  // The first vector of the reference implementation's table (empty message, key 00..0f).
  EXPECT_EQ(siphash(keys, "", 2, 4), 0x726fdb47dd0e0e31ULL);
}

TEST(SipHash, OneThreeAgreesWithAnIndependentImplementation) {
  // The key bytes 00 to 0f again, written as two little-endian words.
  const SipKeys keys{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  for (std::size_t n = 0; n <= 64; ++n) {
    EXPECT_EQ(siphash(keys, counting(n), 1, 3), reference_siphash(keys.first, keys.second, counting(n), 1, 3)) << n;
  }
}

TEST(SecretHash, IsOneThreeOverTheTextAndAClosingFF) {
  const SipKeys keys{1, 2};
  // The reference gets the frame spelled out, four letters and 0xFF, and so checks what
  // secret_hash_with appends.
  EXPECT_EQ(secret_hash_with(keys, "word"), reference_siphash(1, 2, "word\xff", 1, 3));
  EXPECT_NE(secret_hash_with(keys, "ab"), secret_hash_with(SipKeys{2, 1}, "ab")) << "key order matters";
}

TEST(SecretHash, KeysAreDrawnOnceForAllThreads) {
  const SipKeys* seen[4] = {};
  std::thread threads[4];
  // i is captured by value because the loop changes it while threads run; each thread writes only
  // its own slot, read after the joins.
  for (int i = 0; i < 4; ++i) threads[i] = std::thread([&, i] { seen[i] = &secret_hash_keys(); });
  for (auto& t : threads) t.join();
  for (const SipKeys* keys : seen) EXPECT_EQ(keys, &secret_hash_keys());
  // Two zero keys would mean they were never filled; random ones come out so with a chance of 1 in
  // 2^128.
  EXPECT_NE(secret_hash_keys().first | secret_hash_keys().second, 0u);
  EXPECT_EQ(secret_hash("phrase"), secret_hash_with(secret_hash_keys(), "phrase"));
}

}  // namespace
}  // namespace vltr::shell
