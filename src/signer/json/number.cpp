#include "signer/json/number.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "signer/json/json.h"

namespace vltr::json {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  return pos;
}

bool is_whole_number(std::string_view literal) {
  return !literal.empty() && number_length(literal) == literal.size();
}

// A non-negative integer in 32-bit limbs, least significant first, with no zero limb on top (zero is
// empty): what rounding a decimal exactly to a double needs. The C library's strtod rounds the same but
// would bring several KB of code into the module.
using BigNumber = std::vector<std::uint32_t>;

void multiply_add(BigNumber& n, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : n) {
    carry += std::uint64_t{limb} * factor;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

void multiply_by_power_of_ten(BigNumber& n, std::int64_t power) {
  for (; power >= 9; power -= 9) multiply_add(n, 1'000'000'000, 0);
  for (; power > 0; --power) multiply_add(n, 10, 0);
}

// n × 2^bits. Zero is shifted by fewer than 32 bits only, or zero limbs would be left on top.
BigNumber shifted_left(const BigNumber& n, std::int64_t bits) {
  BigNumber shifted(static_cast<std::size_t>(bits / 32), 0);
  const unsigned within = bits % 32;
  std::uint32_t carry = 0;
  for (const std::uint32_t limb : n) {
    shifted.push_back(limb << within | carry);
    carry = within == 0 ? 0 : limb >> (32 - within);
  }
  if (carry != 0) shifted.push_back(carry);
  return shifted;
}

std::int64_t bit_length(const BigNumber& n) {
  return n.empty() ? 0 : static_cast<std::int64_t>(32 * n.size()) - std::countl_zero(n.back());
}

bool less(const BigNumber& a, const BigNumber& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

// a -= b, for b <= a.
void subtract(BigNumber& a, const BigNumber& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::int64_t difference = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
    a[i] = static_cast<std::uint32_t>(difference);
    borrow = difference < 0 ? 1 : 0;
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// The double nearest to digits × 10^exponent (ties to even), for significant digits without leading
// zeros; infinity when the value is beyond the largest double.
double nearest_double(std::string_view digits, std::int64_t exponent) {
  BigNumber numerator;
  for (const char c : digits) multiply_add(numerator, 10, static_cast<std::uint32_t>(c - '0'));
  BigNumber denominator{1};
  if (exponent >= 0) {
    multiply_by_power_of_ten(numerator, exponent);
  } else {
    multiply_by_power_of_ten(denominator, -exponent);
  }
  // The binary exponent e that leaves 53 bits in the quotient numerator / (denominator × 2^e), or fewer
  // where the result is subnormal. This first guess leaves 53 or 54; with 54 the next e is the one.
  std::int64_t e = std::max<std::int64_t>(bit_length(numerator) - bit_length(denominator) - 53, -1074);
  for (;; ++e) {
    BigNumber remainder = e < 0 ? shifted_left(numerator, -e) : numerator;
    const BigNumber divisor = e > 0 ? shifted_left(denominator, e) : denominator;
    std::uint64_t quotient = 0;
    for (int bit = 53; bit >= 0; --bit) {
      const BigNumber part = shifted_left(divisor, bit);
      if (!less(remainder, part)) {
        subtract(remainder, part);
        quotient |= std::uint64_t{1} << bit;
      }
    }
    if ((quotient >> 53) != 0) continue;
    const BigNumber twice_remainder = shifted_left(remainder, 1);
    if (less(divisor, twice_remainder) || (!less(twice_remainder, divisor) && quotient % 2 == 1)) ++quotient;
    return std::ldexp(static_cast<double>(quotient), static_cast<int>(e));
  }
}

}  // namespace

std::size_t number_length(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && text[pos] == '-') ++pos;
  if (pos >= text.size() || !is_digit(text[pos])) return 0;
  pos = text[pos] == '0' ? pos + 1 : skip_digits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    if (pos >= text.size() || !is_digit(text[pos])) return 0;
    pos = skip_digits(text, pos);
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (pos >= text.size() || !is_digit(text[pos])) return 0;
    pos = skip_digits(text, pos);
  }
  return pos;
}

Result<std::int64_t> to_int64(std::string_view literal) {
  if (!is_whole_number(literal)) return error("json: not a number");
  if (literal.find_first_of(".eE") != std::string_view::npos) return error("json: not an integer");
  const bool negative = literal[0] == '-';
  // Accumulated as a negative number, whose range reaches one further than the positive one.
  std::int64_t value = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = negative ? 1 : 0; i < literal.size(); ++i) {
    const int digit = literal[i] - '0';
    if (value < (lowest + digit) / 10) return error("json: integer out of range");
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == lowest) return error("json: integer out of range");
    value = -value;
  }
  return value;
}

Result<double> to_double(std::string_view literal) {
  if (!is_whole_number(literal)) return error("json: not a number");
  const bool negative = literal[0] == '-';
  std::string_view rest = literal.substr(negative ? 1 : 0);

  const std::size_t int_end = skip_digits(rest, 0);
  std::string digits(rest.substr(0, int_end));
  rest.remove_prefix(int_end);
  std::int64_t exponent = 0;  // value = digits × 10^exponent
  if (!rest.empty() && rest[0] == '.') {
    const std::size_t frac_end = skip_digits(rest, 1);
    digits.append(rest.substr(1, frac_end - 1));
    exponent -= static_cast<std::int64_t>(frac_end - 1);
    rest.remove_prefix(frac_end);
  }
  if (!rest.empty()) {  // the exponent part: "e" or "E", an optional sign, digits
    rest.remove_prefix(1);
    const bool exponent_negative = rest[0] == '-';
    if (rest[0] == '-' || rest[0] == '+') rest.remove_prefix(1);
    // Saturated far beyond any exponent that still changes the result.
    constexpr std::int64_t saturated = 1'000'000'000;
    std::int64_t written = 0;
    for (const char c : rest) written = std::min(written * 10 + (c - '0'), saturated);
    exponent += exponent_negative ? -written : written;
  }

  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return negative ? -0.0 : 0.0;
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);

  // The decimal point's place relative to the first significant digit decides the far cases outright:
  // at 10^310 and above nothing fits a double, below 10^-330 everything rounds to zero.
  const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exponent;
  if (magnitude > 310) return error("json: number out of range");
  if (magnitude < -330) return negative ? -0.0 : 0.0;

  // The midpoints between neighbouring doubles, where rounding turns, have at most 767 significant
  // digits; so the digits after the 800th can stand in as one nonzero digit without moving the value
  // across one.
  constexpr std::size_t kKeptDigits = 800;
  if (digits.size() > kKeptDigits) {
    exponent += static_cast<std::int64_t>(digits.size() - kKeptDigits - 1);
    digits.resize(kKeptDigits);
    digits += '1';
  }
  const double value = nearest_double(digits, exponent);
  if (std::isinf(value)) return error("json: number out of range");
  return negative ? -value : value;
}

}  // namespace vltr::json
