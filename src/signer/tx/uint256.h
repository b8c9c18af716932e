#pragma once
// An unsigned integer below 2^256: the chain ID, fee and value quantities of a transaction. It only has
// to be read from hex digits, compared, and written as RLP bytes and as decimal text, so it is kept as 32
// big-endian bytes, which makes comparison a byte-wise comparison.

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "signer/crypto/bytes.h"

namespace vltr {

class Uint256 {
 public:
  static constexpr std::size_t kBytes = 32;
  static constexpr std::size_t kMaxHexDigits = 2 * kBytes;

  constexpr Uint256() = default;
  static Uint256 FromUint64(std::uint64_t value);
  static Uint256 Max();
  // Big-endian bytes of any length; nothing when the value has more than 32 significant bytes.
  static std::optional<Uint256> FromBigEndian(ByteView bytes);
  // 1 to 64 hexadecimal digits of either case (leading zero digits allowed); nothing otherwise.
  static std::optional<Uint256> FromHexDigits(std::string_view digits);

  bool IsZero() const;
  // Below 2^64, so that `Low64` is the whole value.
  bool FitsUint64() const;
  std::uint64_t Low64() const;

  const std::array<std::uint8_t, kBytes>& BigEndian() const { return bytes_; }
  // Big-endian without leading zero bytes; zero is no bytes (the RLP integer form).
  Bytes MinimalBigEndian() const;
  std::string ToDecimal() const;

  friend bool operator==(const Uint256&, const Uint256&) = default;
  // Big-endian order makes the byte-wise comparison the numeric one. Written out: the wasm build's
  // libc++ 14 has no <=> for std::array.
  friend std::strong_ordering operator<=>(const Uint256& a, const Uint256& b) {
    return std::memcmp(a.bytes_.data(), b.bytes_.data(), kBytes) <=> 0;
  }

 private:
  std::array<std::uint8_t, kBytes> bytes_{};
};

}  // namespace vltr
