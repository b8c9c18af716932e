/*
 * Turns an amount written as decimal text into its planck count as big-endian bytes. parseVLTR
 * makes commas into points, trims, checks the pattern, and rules out zero and nonzero digits below
 * one planck; only then does it move the point 18 places by joining digit strings. The conversion
 * works on those digits with a growing list of limbs, so it rounds nothing.
 */
#include "signer/api/amount.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "signer/unicode/white_space.h"

namespace vltr::api {
namespace {

constexpr std::size_t kPlanckDigits = 18;  // 10^18 planck to one VLTR

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_digit);
}

// Decimal digits to big-endian bytes, nine digits at a time into 32-bit limbs (least significant first).
Bytes decimal_to_big_endian(std::string_view digits) {
  std::vector<std::uint32_t> limbs;
  for (std::size_t at = 0; at < digits.size();) {
    const std::size_t take = std::min<std::size_t>(9, digits.size() - at);
    std::uint64_t scale = 1;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < take; ++i) {
      scale *= 10;
      carry = carry * 10 + static_cast<std::uint64_t>(digits[at + i] - '0');
    }
    at += take;
    for (std::uint32_t& limb : limbs) {
      // The product stays below 2^64: a 32-bit limb times at most 10^9, plus a carry below 10^9.
      const std::uint64_t product = limb * scale + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    // Leading zeros add no limb, so the top limb is nonzero, though its bytes may begin with
    // zeros: one planck gives 00 00 00 01.
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  Bytes out;
  out.reserve(limbs.size() * 4);
  for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(*limb >> shift));
  }
  return out;
}

}  // namespace

bool AmountPattern::matches(std::string_view text) const {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (whole.empty() || !all_digits(whole)) return false;
  if (point == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(point + 1);
  return !fraction.empty() && all_digits(fraction);
}

Result<Bytes> parseVLTR(std::string_view text) {
  std::string amount(text);
  std::replace(amount.begin(), amount.end(), ',', '.');
  const std::string_view trimmed = unicode::TrimWhiteSpace(amount);
  if (!amountRe.matches(trimmed)) return error("E_AMOUNT");

  const std::size_t point = trimmed.find('.');
  const std::string_view whole = trimmed.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : trimmed.substr(point + 1);
  const auto is_zero = [](char c) { return c == '0'; };
  if (std::all_of(whole.begin(), whole.end(), is_zero) && std::all_of(fraction.begin(), fraction.end(), is_zero)) {
    return error("E_AMOUNT");
  }
  // Past the 18th place only zeros pass; the min keeps substr in range for a shorter fraction.
  const std::string_view below_planck = fraction.substr(std::min(fraction.size(), kPlanckDigits));
  if (!std::all_of(below_planck.begin(), below_planck.end(), is_zero)) return error("E_DECIMALS");

  std::string planck(whole);
  planck.append(fraction.substr(0, kPlanckDigits));
  // For "1.5" this pads "15" with 17 zeros, giving 1.5 * 10^18 as an integer.
  planck.append(kPlanckDigits - std::min(fraction.size(), kPlanckDigits), '0');
  return decimal_to_big_endian(planck);
}

}  // namespace vltr::api
