#include "signer/json/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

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

  // strtod reads the decimal point from the C locale; a text without one reads the same in every
  // locale. The C library's conversion rounds correctly (glibc natively, musl-based wasi-libc in wasm).
  std::string plain;
  plain.reserve(digits.size() + 24);
  if (negative) plain += '-';
  plain += digits;
  plain += 'e';
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, exponent);
  plain.append(buffer, written.ptr);
  const double value = std::strtod(plain.c_str(), nullptr);
  if (std::isinf(value)) return error("json: number out of range");
  return value;
}

}  // namespace vltr::json
