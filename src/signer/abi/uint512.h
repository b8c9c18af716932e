#pragma once
// A fixed-width 512-bit unsigned integer: exactly what one 64-byte contract word holds. Signed values
// are kept as a sign and a magnitude by the callers and become two's complement only when written.

#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "signer/crypto/bytes.h"

namespace vltr::abi {

constexpr std::size_t kWordSize = 64;
using Word = std::array<std::uint8_t, kWordSize>;

class Uint512 {
 public:
  constexpr Uint512() = default;
  static Uint512 from_u64(std::uint64_t v);
  // Big-endian; `bytes` must hold at most 64 bytes (a shorter input is a smaller number).
  static Uint512 from_be(ByteView bytes);
  static Uint512 bit(unsigned index);  // 2^index, index < 512

  Word to_be() const;
  bool test_bit(unsigned index) const;
  std::uint64_t low_u64() const { return (std::uint64_t{limbs_[1]} << 32) | limbs_[0]; }
  bool is_zero() const { return *this == Uint512{}; }
  // Two's complement: 2^512 - value (zero stays zero).
  Uint512 negated() const;
  // The sum modulo 2^512, and whether it wrapped.
  Uint512 plus(const Uint512& other, bool* carry = nullptr) const;
  std::string to_decimal() const;

  std::strong_ordering operator<=>(const Uint512& other) const;
  bool operator==(const Uint512& other) const = default;

 private:
  std::array<std::uint32_t, 16> limbs_{};  // least significant first
};

}  // namespace vltr::abi
