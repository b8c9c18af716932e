/*
 * Hashes a message with a sponge: each 136-byte block is XORed into a state of 25 64-bit lanes,
 * which is then permuted. The tail is always padded into one more block, and the digest is read
 * from the first four lanes.
 */
#include "signer/crypto/keccak256.h"

#include <cstring>

namespace vltr {
namespace {

constexpr std::uint64_t kRoundConstants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL};

// Rotation offsets and lane order of the combined rho and pi steps, walking the lanes from (1, 0).
constexpr int kRotations[24] = {1,  3,  6,  10, 15, 21, 28, 36, 45, 55, 2,  14,
                                27, 41, 56, 8,  25, 43, 62, 18, 39, 61, 20, 44};
constexpr int kLanes[24] = {10, 7, 11, 17, 18, 3, 5, 16, 8, 21, 24, 4, 15, 23, 19, 13, 12, 2, 20, 14, 22, 9, 6, 1};

// Needs n from 1 to 63, since n = 0 would shift right by 64, which is undefined; the callers pass
// 1 to 62.
std::uint64_t rotate_left(std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

void keccak_f1600(std::uint64_t a[25]) {
  for (std::uint64_t round_constant : kRoundConstants) {
    std::uint64_t c[5];
    for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
    for (int x = 0; x < 5; ++x) {
      const std::uint64_t d = c[(x + 4) % 5] ^ rotate_left(c[(x + 1) % 5], 1);
      for (int y = 0; y < 25; y += 5) a[y + x] ^= d;
    }
    // The walk is one cycle through all lanes but a[0]: old a[1] goes to a[10] rotated by 1, old
    // a[10] to a[7] rotated by 3, and the last step fills a[1].
    std::uint64_t carried = a[1];
    for (int i = 0; i < 24; ++i) {
      const std::uint64_t next = a[kLanes[i]];
      a[kLanes[i]] = rotate_left(carried, kRotations[i]);
      carried = next;
    }
    for (int y = 0; y < 25; y += 5) {
      // The row is copied because its last two lanes still need the old values of the first two.
      std::uint64_t row[5];
      for (int x = 0; x < 5; ++x) row[x] = a[y + x];
      for (int x = 0; x < 5; ++x) a[y + x] = row[x] ^ (~row[(x + 1) % 5] & row[(x + 2) % 5]);
    }
    a[0] ^= round_constant;
  }
}

void xor_block(std::uint64_t state[25], const std::uint8_t* block, std::size_t size) {
  // Lanes are little-endian: byte 9 of the block lands in bits 8 to 15 of state[1].
  for (std::size_t i = 0; i < size; ++i) state[i / 8] ^= std::uint64_t{block[i]} << (8 * (i % 8));
}

}  // namespace

Keccak256Digest keccak256(ByteView data) {
  constexpr std::size_t kRate = 136;
  std::uint64_t state[25] = {};
  std::size_t offset = 0;
  for (; data.size() - offset >= kRate; offset += kRate) {
    xor_block(state, data.data() + offset, kRate);
    keccak_f1600(state);
  }
  std::uint8_t last[kRate] = {};
  // After an exact multiple of 136 bytes nothing is left to copy, and the last block is padding
  // alone.
  if (data.size() > offset) std::memcpy(last, data.data() + offset, data.size() - offset);
  // With 135 bytes left both marks fall on last[135], and XOR joins them to 0x81.
  last[data.size() - offset] ^= 0x01;
  last[kRate - 1] ^= 0x80;
  xor_block(state, last, kRate);
  keccak_f1600(state);

  Keccak256Digest digest;
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(state[i / 8] >> (8 * (i % 8)));
  return digest;
}

}  // namespace vltr
