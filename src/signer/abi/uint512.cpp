/*
 * Computes with a 512-bit number held as 32-bit limbs, least significant first. Byte i from the
 * end of a big-endian text belongs to limb i / 4, shifted by 8 * (i % 4). Sums and divisions go
 * through 64-bit intermediates, which leave room for the carry or remainder.
 */
#include "signer/abi/uint512.h"

#include <algorithm>

namespace vltr::abi {

Uint512 Uint512::from_u64(std::uint64_t v) {
  Uint512 r;
  r.limbs_[0] = static_cast<std::uint32_t>(v);
  r.limbs_[1] = static_cast<std::uint32_t>(v >> 32);
  return r;
}

Uint512 Uint512::from_be(ByteView bytes) {
  Uint512 r;
  const std::size_t n = std::min(bytes.size(), kWordSize);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t shift = i;  // byte i from the least significant end
    // Counting from the last byte puts a short input in the low limbs; the rest stay zero.
    const std::uint8_t b = bytes[bytes.size() - 1 - i];
    r.limbs_[shift / 4] |= std::uint32_t{b} << (8 * (shift % 4));
  }
  return r;
}

Uint512 Uint512::bit(unsigned index) {
  Uint512 r;
  r.limbs_[index / 32 % 16] = std::uint32_t{1} << (index % 32);
  return r;
}

Word Uint512::to_be() const {
  Word w{};
  for (std::size_t i = 0; i < kWordSize; ++i) {
    w[kWordSize - 1 - i] = static_cast<std::uint8_t>(limbs_[i / 4] >> (8 * (i % 4)));
  }
  return w;
}

bool Uint512::test_bit(unsigned index) const {
  return (limbs_[index / 32 % 16] >> (index % 32)) & 1U;
}

Uint512 Uint512::negated() const {
  Uint512 inverted;
  for (std::size_t i = 0; i < limbs_.size(); ++i) inverted.limbs_[i] = ~limbs_[i];
  // For zero the inverted value is all ones, so adding 1 wraps back to zero.
  return inverted.plus(from_u64(1));
}

Uint512 Uint512::plus(const Uint512& other, bool* carry) const {
  Uint512 r;
  std::uint64_t c = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    c += std::uint64_t{limbs_[i]} + other.limbs_[i];
    r.limbs_[i] = static_cast<std::uint32_t>(c);
    c >>= 32;
  }
  if (carry != nullptr) *carry = c != 0;
  return r;
}

std::string Uint512::to_decimal() const {
  Uint512 v = *this;
  std::string digits;
  // Runs at least once, so zero gives "0".
  do {
    std::uint64_t rem = 0;
    for (std::size_t i = v.limbs_.size(); i-- > 0;) {
      // rem is below 10, so cur / 10 fits 32 bits.
      const std::uint64_t cur = (rem << 32) | v.limbs_[i];
      v.limbs_[i] = static_cast<std::uint32_t>(cur / 10);
      rem = cur % 10;
    }
    digits.push_back(static_cast<char>('0' + rem));
  } while (!v.is_zero());
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::strong_ordering Uint512::operator<=>(const Uint512& other) const {
  // The highest differing limb decides.
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    if (limbs_[i] != other.limbs_[i]) return limbs_[i] <=> other.limbs_[i];
  }
  return std::strong_ordering::equal;
}

}  // namespace vltr::abi
