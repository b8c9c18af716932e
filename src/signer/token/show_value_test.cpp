/*
 * Checks the display texts against literal expected strings, first the escaping of single texts
 * and then the form of each kind of value. The tables compare top-level values with the same kinds
 * nested in lists, arrays and records, where texts lose their quotes and byte strings turn into
 * numbers. Expected addresses are built with Address::String(), so only their placement is tested
 * here and not their spelling.
 */
#include "signer/token/show_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace vltr::token {
namespace {

using abi::Value;

// Different fills give different addresses, so a swapped order in a list would show.
Address address_of(std::uint8_t fill) {
  Address address;
  address.bytes.fill(fill);
  return address;
}

TEST(ShowValue, QuotesTexts) {
  // The NUL case passes its length explicitly, since the text would otherwise end at its first
  // byte. Well-formed U+FFFD is expected unchanged, while ill-formed bytes are expected one by one
  // as \xHH.
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("\0\x1b\x7f", 3), R"("\x00\x1b\x7f")"},
      {"\u0085\u00A0\u200B\u2028\uFEFF\uE000", R"("\u0085\u00a0\u200b\u2028\ufeff\ue000")"},
      {"\U000E0001\U000F0000", R"("\U000e0001\U000f0000")"},
      {"caf\u00E9 e\u0301 \u00B2 \u20AC \u4E2D \U0001F600 \uFFFD",
       "\"caf\u00E9 e\u0301 \u00B2 \u20AC \u4E2D \U0001F600 \uFFFD\""},
      {"\xFF", R"("\xff")"},
      {"a\xE2\x82z", R"("a\xe2\x82z")"},      // a 3-byte sequence cut short: each byte escaped
      {"\xED\xA0\x80", R"("\xed\xa0\x80")"},  // an encoded surrogate
      {"\xC0\xAF", R"("\xc0\xaf")"},          // an overlong slash
  };
  // Both calls must agree, because showValue hands a top-level text straight to quote.
  for (const auto& c : cases) {
    EXPECT_EQ(quote(c.text), c.shown);
    EXPECT_EQ(showValue(Value{c.text}), c.shown);
  }
}

TEST(ShowValue, DisplayForms) {
  // The flag holds the sign and the other member the size, here 2 to the power of 300, too large
  // for any built-in integer.
  abi::BigInt minus_two_to_300{true, abi::Uint512::bit(300)};
  const struct {
    Value value;
    std::string shown;
  } cases[] = {
      {Value{Bytes{}}, "0x"},
      {Value{Bytes{0x00, 0xAB, 0xFF}}, "0x00abff"},
      {Value{std::int8_t{-5}}, "-5"},
      {Value{std::uint8_t{200}}, "200"},
      {Value{std::int64_t{std::numeric_limits<std::int64_t>::min()}}, "-9223372036854775808"},
      {Value{std::uint64_t{std::numeric_limits<std::uint64_t>::max()}}, "18446744073709551615"},
      {Value{abi::BigInt{false, abi::Uint512{}}}, "0"},
      {Value{minus_two_to_300},
       "-2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376"},
      {Value{true}, "true"},
      {Value{false}, "false"},
      {Value{address_of(0xAB)}, address_of(0xAB).String()},
      {Value{abi::FixedBytes{Bytes{1, 2, 255}}}, "[1 2 255]"},
      {Value{abi::List{}}, "[]"},
      {Value{abi::List{{Value{address_of(1)}, Value{address_of(2)}}}},
       "[" + address_of(1).String() + " " + address_of(2).String() + "]"},
      {Value{abi::Array{{Value{Bytes{1, 2}}, Value{Bytes{}}}}}, "[[1 2] []]"},
      {Value{abi::Record{{{"a", Value{std::uint8_t{1}}},
                          {"b", Value{std::string("x \"y\"")}},
                          {"c", Value{abi::List{{Value{true}, Value{minus_two_to_300}}}}}}}},
       "{1 x \"y\" [true "
       "-2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376]}"},
  };
  // In the record case the inner quotes appear without backslashes and the field names are left
  // out, as the plain form writes values only.
  for (const auto& c : cases) EXPECT_EQ(showValue(c.value), c.shown);
}

TEST(ShowValue, FunctionReferenceAsItsBytes) {
  // A function reference is 68 bytes long and is shown as a list of numbers, like a fixed byte
  // string.
  abi::FunctionRef ref{};
  ref.fill(7);
  // The first number has no blank before it, so the loop adds the other 67.
  std::string expected = "[7";
  for (int i = 1; i < 68; ++i) expected += " 7";
  expected += "]";
  EXPECT_EQ(showValue(Value{ref}), expected);
}

}  // namespace
}  // namespace vltr::token
