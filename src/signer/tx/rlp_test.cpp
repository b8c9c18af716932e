/*
 * Checks the RLP encoder against literal byte sequences written out by hand, so no decoder is
 * needed to judge it. Small helpers turn the appending functions into ones that return a fresh
 * buffer, which lets nested lists be written as nested calls. The inputs sit on both sides of the
 * points where the encoded form changes: a single byte at 0x80, a length at 55 and 56, and each
 * shown step to one more length byte.
 */
#include "signer/tx/rlp.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr::rlp {
namespace {

Bytes string_of(std::string_view text) {
  Bytes out;
  AppendString(out, as_bytes(text));
  return out;
}

// A string_view made from a literal ends at its first NUL, so inputs such as 0x00 or 0x04 0x00
// have to come through this overload.
Bytes string_of(const Bytes& bytes) {
  Bytes out;
  AppendString(out, bytes);
  return out;
}

Bytes list_of(std::initializer_list<Bytes> items) {
  Bytes payload;
  // The items arrive already encoded, headers included, because a list header counts encoded bytes
  // and not items: "cat" and "dog" give 4 + 4 = 8, hence 0xC8.
  for (const Bytes& item : items) payload.insert(payload.end(), item.begin(), item.end());
  Bytes out;
  AppendList(out, payload);
  return out;
}

Bytes uint_of(std::uint64_t value) {
  Bytes out;
  AppendUint(out, value);
  return out;
}

// `n` must not exceed the encoded size, or the end iterator would lie past the buffer; the string
// boundary test asserts the full size before it calls this.
Bytes head(const Bytes& encoded, std::size_t n) {
  return Bytes(encoded.begin(), encoded.begin() + n);
}

// The examples of the published definition.
TEST(Rlp, PublishedExamples) {
  EXPECT_EQ(string_of("dog"), (Bytes{0x83, 'd', 'o', 'g'}));
  EXPECT_EQ(list_of({string_of("cat"), string_of("dog")}), (Bytes{0xC8, 0x83, 'c', 'a', 't', 0x83, 'd', 'o', 'g'}));
  EXPECT_EQ(string_of(""), Bytes{0x80});
  EXPECT_EQ(list_of({}), Bytes{0xC0});
  EXPECT_EQ(uint_of(0), Bytes{0x80});
  EXPECT_EQ(string_of(Bytes{0x00}), Bytes{0x00});
  EXPECT_EQ(string_of(Bytes{0x0F}), Bytes{0x0F});
  EXPECT_EQ(string_of(Bytes{0x04, 0x00}), (Bytes{0x82, 0x04, 0x00}));
  EXPECT_EQ(uint_of(15), Bytes{0x0F});
  EXPECT_EQ(uint_of(1024), (Bytes{0x82, 0x04, 0x00}));
  // The set-theoretical representation of three: [ [], [[]], [ [], [[]] ] ].
  const Bytes empty = list_of({});
  // From the inside out: [] is C0, [[]] is C1 C0, and [ [], [[]] ] has 1 + 2 bytes of payload, so
  // C3 C0 C1 C0. The outer payload is 1 + 2 + 4 = 7 bytes, hence C7.
  EXPECT_EQ(list_of({empty, list_of({empty}), list_of({empty, list_of({empty})})}),
            (Bytes{0xC7, 0xC0, 0xC1, 0xC0, 0xC3, 0xC0, 0xC1, 0xC0}));
  const std::string lorem = "Lorem ipsum dolor sit amet, consectetur adipisicing elit";
  ASSERT_EQ(lorem.size(), 56u);
  // 56 is the first length in the long form: 0xB7 + 1 length byte, then 0x38 = 56.
  Bytes expected{0xB8, 0x38};
  expected.insert(expected.end(), lorem.begin(), lorem.end());
  EXPECT_EQ(string_of(lorem), expected);
}

TEST(Rlp, SingleBytesAndIntegers) {
  struct Case {
    std::uint64_t value;
    Bytes encoded;
  };
  const Case cases[] = {
      {0, {0x80}},
      {1, {0x01}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x80}},
      {0xFF, {0x81, 0xFF}},
      {0x100, {0x82, 0x01, 0x00}},
      {UINT64_MAX, {0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(uint_of(c.value), c.encoded) << c.value;

  // The widest integer is 32 bytes of 0xFF, still a short string: 0x80 + 32 = 0xA0 and 33 bytes in
  // all.
  Bytes max;
  AppendUint(max, Uint256::Max());
  ASSERT_EQ(max.size(), 33u);
  EXPECT_EQ(max[0], 0xA0);
  Bytes zero;
  AppendUint(zero, Uint256());
  EXPECT_EQ(zero, Bytes{0x80});
}

TEST(Rlp, StringHeadersAtTheBoundaries) {
  struct Case {
    std::size_t length;
    Bytes header;
  };
  // Length 1 is left out because its form depends on the byte's value, which the integer cases
  // 0x7F and 0x80 cover.
  const Case cases[] = {
      {0, {0x80}},
      {2, {0x82}},
      {55, {0xB7}},
      {56, {0xB8, 0x38}},
      {64, {0xB8, 0x40}},
      {255, {0xB8, 0xFF}},
      {256, {0xB9, 0x01, 0x00}},
      {2592, {0xB9, 0x0A, 0x20}},
      {4627, {0xB9, 0x12, 0x13}},
      {49152, {0xB9, 0xC0, 0x00}},
      {65535, {0xB9, 0xFF, 0xFF}},
      {65536, {0xBA, 0x01, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    const Bytes encoded = string_of(Bytes(c.length, 0xAA));
    ASSERT_EQ(encoded.size(), c.header.size() + c.length) << c.length;
    EXPECT_EQ(head(encoded, c.header.size()), c.header) << c.length;
  }
}

TEST(Rlp, ListHeadersAtTheBoundaries) {
  struct Case {
    std::uint64_t payload;
    Bytes header;
  };
  const Case cases[] = {
      {0, {0xC0}},
      {55, {0xF7}},
      {56, {0xF8, 0x38}},
      {255, {0xF8, 0xFF}},
      {256, {0xF9, 0x01, 0x00}},
      {65536, {0xFA, 0x01, 0x00, 0x00}},
      {0xFFFFFFFFULL, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}},
      // Lengths beyond 32 bits: the header is worked out in 64 bits, also in the 32-bit wasm build.
      {0x100000000ULL, {0xFC, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {UINT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    Bytes header;
    // Just the size is passed in, so payloads up to UINT64_MAX can be tried without allocating
    // them.
    AppendListHeader(header, c.payload);
    EXPECT_EQ(header, c.header) << c.payload;
  }
  // A list of one 54-byte string has a payload of 55 bytes; of one 55-byte string, 56.
  EXPECT_EQ(list_of({string_of(Bytes(54, 1))})[0], 0xF7);
  EXPECT_EQ(head(list_of({string_of(Bytes(55, 1))}), 2), (Bytes{0xF8, 0x38}));
}

}  // namespace
}  // namespace vltr::rlp
