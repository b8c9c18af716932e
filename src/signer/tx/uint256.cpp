/*
 * Numbers are held as fixed-width bytes, most significant first, and converted to and from
 * integers, raw bytes, hex digits and decimal text. Conversions of shorter input start from zero
 * and align it to the last byte, so the front stays zero without any shifting.
 */
#include "signer/tx/uint256.h"

#include <algorithm>

namespace vltr {

Uint256 Uint256::FromUint64(std::uint64_t value) {
  Uint256 n;
  // The lowest byte goes last: for 0x0400, i = 0 stores 0x00 in byte 31 and i = 1 stores 0x04 in
  // byte 30.
  for (std::size_t i = 0; i < 8; ++i) n.bytes_[kBytes - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
  return n;
}

Uint256 Uint256::Max() {
  Uint256 n;
  n.bytes_.fill(0xFF);
  return n;
}

std::optional<Uint256> Uint256::FromBigEndian(ByteView bytes) {
  while (!bytes.empty() && bytes.front() == 0) bytes = bytes.subspan(1);
  // Tested after the zeros are stripped, so 40 bytes ending in a 9 are accepted. It also keeps the
  // copy below inside the array.
  if (bytes.size() > kBytes) return std::nullopt;
  Uint256 n;
  std::copy(bytes.begin(), bytes.end(), n.bytes_.end() - static_cast<std::ptrdiff_t>(bytes.size()));
  return n;
}

std::optional<Uint256> Uint256::FromHexDigits(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxHexDigits) return std::nullopt;
  Uint256 n;
  // The last digit is the low nibble of the last byte; walk from there towards the front.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int value = hex_digit_value(digits[digits.size() - 1 - i]);
    if (value < 0) return std::nullopt;
    // Even steps fill a low nibble, odd ones the high nibble: "1f" gives 0x0F, then 0x10 is OR-ed
    // in.
    n.bytes_[kBytes - 1 - i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? value : value << 4);
  }
  return n;
}

bool Uint256::IsZero() const {
  return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

bool Uint256::FitsUint64() const {
  return std::all_of(bytes_.begin(), bytes_.end() - 8, [](std::uint8_t b) { return b == 0; });
}

std::uint64_t Uint256::Low64() const {
  std::uint64_t value = 0;
  for (std::size_t i = kBytes - 8; i < kBytes; ++i) value = value << 8 | bytes_[i];
  return value;
}

Bytes Uint256::MinimalBigEndian() const {
  const auto first = std::find_if(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b != 0; });
  return Bytes(first, bytes_.end());
}

std::string Uint256::ToDecimal() const {
  // Long division by 10, one byte at a time, until the quotient is zero; the remainders are the digits.
  std::array<std::uint8_t, kBytes> rest = bytes_;
  std::string digits;
  // The body runs before the test so that zero yields "0" and not an empty string.
  do {
    unsigned remainder = 0;
    for (std::uint8_t& byte : rest) {
      // The remainder is at most 9, so this is at most 2559 and the quotient, at most 255, fits
      // the byte.
      const unsigned current = remainder << 8 | byte;
      byte = static_cast<std::uint8_t>(current / 10);
      remainder = current % 10;
    }
    digits.push_back(static_cast<char>('0' + remainder));
  } while (std::any_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b != 0; }));
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace vltr
