/*
 * Checks the conversions of number literals to int64 and to double against two kinds of reference:
 * tables with the results written out, and random literals that std::from_chars reads as well. An
 * empty optional in a table means the conversion must fail, so acceptance is compared first and
 * the value only after success. The random engine has a fixed seed, so a literal that fails once
 * fails again on the next run.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "signer/json/json.h"

namespace vltr::json {
namespace {

// Both limits are tried together with their neighbours one step outside. "1.0", "1e2" and "0e0"
// are refused although their values are whole: the form of the literal decides, not its value.
TEST(JsonNumber, ToInt64) {
  const struct {
    std::string literal;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"1", 1},
      {"-42", -42},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"100000000000000000000000000000", std::nullopt},
      {"1.0", std::nullopt},
      {"1e2", std::nullopt},
      {"1E2", std::nullopt},
      {"0e0", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"01", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x1", std::nullopt},
      {"one", std::nullopt},
  };
  for (const auto& c : cases) {
    const Result<std::int64_t> got = to_int64(c.literal);
    // Stopping here on a mismatch is what makes *c.value valid below: past this line a successful
    // result implies that the optional holds a value.
    ASSERT_EQ(got.ok(), c.value.has_value()) << c.literal << ": " << got.error();
    if (got.ok()) {
      EXPECT_EQ(got.value(), *c.value) << c.literal;
    }
  }
}

// Expected values written as hexadecimal floating literals, exact by construction.
TEST(JsonNumber, ToDoubleRoundsCorrectlyAtTheEdges) {
  // This is 2^53 + 1. Doubles are 2 apart there, so its neighbours are ...992 and ...994, and the
  // tie goes to ...992, which is 2^53. With 500 zeros and a final 1 appended, scaled back by
  // e-501, the value is just above the tie and must become ...994, so even the 517th digit counts.
  const std::string half_above_2_53 = "9007199254740993";  // exactly between two doubles
  const struct {
    std::string literal;
    std::optional<double> value;
  } cases[] = {
      {"0", 0.0},
      {"1.5", 0x1.8p0},
      {"-2.5e-3", -0x1.47ae147ae147bp-9},
      {"0.1", 0x1.999999999999ap-4},
      {"1E5", 100000.0},
      {"1e+2", 100.0},
      {"123456789012345678901234567890", 0x1.8ee90ff6c373ep+96},
      {half_above_2_53, 0x1p53},                   // ties go to the even neighbour
      {"9007199254740995", 0x1.0000000000002p53},  // ties go to the even neighbour
      {half_above_2_53 + std::string(500, '0') + "1e-501", 0x1.0000000000001p53},  // just above the tie
      {"1" + std::string(400, '0') + "e-400", 1.0},
      {"0." + std::string(400, '0') + "1e401", 1.0},
      {"1.7976931348623157e308", 0x1.fffffffffffffp1023},
      {"1.7976931348623158e308", 0x1.fffffffffffffp1023},
      {"1.7976931348623159e308", std::nullopt},
      {"1e309", std::nullopt},
      {"-1e309", std::nullopt},
      {"1e99999999999999999999999", std::nullopt},
      {"2.2250738585072014e-308", 0x1p-1022},
      {"4.9406564584124654e-324", 0x1p-1074},
      {"2.4703282292062328e-324", 0x1p-1074},
      {"2.4703282292062327e-324", 0.0},
      {"1e-400", 0.0},
      {"1e-99999999999999999999999", 0.0},
      {"0e99999999999999999999999", 0.0},
      {"0.000", 0.0},
      {"1.", std::nullopt},
      {".5", std::nullopt},
      {"", std::nullopt},
      {"Infinity", std::nullopt},
      {"NaN", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const auto& c : cases) {
    const Result<double> got = to_double(c.literal);
    // Messages show only the first 40 characters, as some literals here are more than 400 long.
    ASSERT_EQ(got.ok(), c.value.has_value()) << c.literal.substr(0, 40) << ": " << got.error();
    if (got.ok()) {
      EXPECT_EQ(got.value(), *c.value) << c.literal.substr(0, 40);
    }
  }
}

// Zero and negative zero compare equal, so the sign needs signbit. "-1e-400" is not zero as
// written; it underflows to zero and must still keep its minus.
TEST(JsonNumber, ToDoubleKeepsTheSignOfZero) {
  for (const char* literal : {"-0", "-0.0", "-0e5", "-1e-400"}) {
    const Result<double> got = to_double(literal);
    ASSERT_TRUE(got.ok()) << literal;
    EXPECT_EQ(got.value(), 0.0) << literal;
    EXPECT_TRUE(std::signbit(got.value())) << literal;
  }
}

// std::from_chars of the native C++ library (an implementation independent of the C library's strtod)
// is the oracle for literals of every shape in range.
TEST(JsonNumber, ToDoubleAgreesWithFromChars) {
  std::mt19937_64 random(20240613);
  // With a leading zero ruled out, the first digit is drawn from 1 to 9 and the others from 0 to
  // 9, since the grammar refuses an integer part such as "012".
  const auto digits = [&](std::size_t count, bool leading_zero_allowed) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      const char low = (i == 0 && !leading_zero_allowed) ? '1' : '0';
      text += static_cast<char>(low + random() % static_cast<unsigned>('9' - low + 1));
    }
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string literal = random() % 2 ? "-" : "";
    // One round in ten may draw an integer part of up to 400 digits, and another one in ten a
    // fraction that long; the rest stay within 20.
    const std::size_t int_digits = 1 + random() % (i % 10 == 0 ? 400 : 20);
    literal += random() % 4 == 0 ? "0" : digits(int_digits, false);
    if (random() % 2) literal += "." + digits(1 + random() % (i % 10 == 1 ? 400 : 20), true);
    if (random() % 2) {
      literal += random() % 2 ? "e" : "E";
      // Subtracting the digit count keeps long integer parts in the range of a double: 400 digits
      // get an exponent from -700 to -100, so the value stays below 1e300.
      const int exponent = static_cast<int>(random() % 601) - 300 - static_cast<int>(int_digits);
      literal += exponent < 0 ? "-" : (random() % 2 ? "+" : "");
      literal += std::to_string(std::abs(exponent));
    }
    double expected = 0;
    const auto [end, status] = std::from_chars(literal.data(), literal.data() + literal.size(), expected);
    // Literals that from_chars reports as out of range give no expected value and are passed over;
    // overflow and underflow are covered by the tables above.
    if (status != std::errc() || end != literal.data() + literal.size()) continue;
    const Result<double> got = to_double(literal);
    ASSERT_TRUE(got.ok()) << literal << ": " << got.error();
    ASSERT_EQ(got.value(), expected) << literal;
    ASSERT_EQ(std::signbit(got.value()), std::signbit(expected)) << literal;
  }
}

}  // namespace
}  // namespace vltr::json
