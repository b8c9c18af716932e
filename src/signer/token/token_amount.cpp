/*
 * Reads a decimal text digit by digit into a 512-bit integer and accepts it only from 1 to 2^256 -
 * 1. The sign is taken off first, then the digits are checked, accumulated and bounded.
 */
#include "signer/token/token_amount.h"

#include <algorithm>

namespace vltr::token {
namespace {

const abi::Uint512& max_uint256() {
  // 2^256 plus (2^512 - 1), modulo 2^512.
  static const abi::Uint512 max = abi::Uint512::bit(256).plus(abi::Uint512::from_u64(1).negated());
  return max;
}

// Ten times is 8v + 2v, built from additions: 12 and digit 3 give 96 + 24 + 3 = 123.
abi::Uint512 times_ten_plus(const abi::Uint512& value, unsigned digit) {
  const abi::Uint512 twice = value.plus(value);
  const abi::Uint512 eight_times = twice.plus(twice).plus(twice.plus(twice));
  return eight_times.plus(twice).plus(abi::Uint512::from_u64(digit));
}

}  // namespace

std::optional<abi::Uint512> parse_token_amount(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // all_of holds for an empty range, so a lone "+" needs the empty test.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  abi::Uint512 value;
  for (char c : text) {
    // Below 2^256 before each step, so ten times it plus a digit cannot wrap 512 bits.
    value = times_ten_plus(value, static_cast<unsigned>(c - '0'));
    if (value > max_uint256()) return std::nullopt;
  }
  if (value.is_zero() || negative) return std::nullopt;
  return value;
}

}  // namespace vltr::token
