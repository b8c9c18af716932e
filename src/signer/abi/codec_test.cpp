/*
 * Pins the encoding from both sides: expected bytes are assembled by hand from 64-byte words,
 * compared with what Pack gives, and decoded again through Unpack. Small builders turn type texts
 * into argument lists and numbers into words, so a case table reads like the layout it describes.
 * Later tests feed Unpack single words, damaged data and lists that share storage, checking error
 * texts as well as values. Since those texts are compared literally or by prefix, rewording a
 * message in the codec means changing the tables here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signer/abi/arguments.h"

namespace vltr::abi {
namespace {

// A text that NewType refuses is recorded as a failure, and a default Type is returned so that the
// rest of the test still runs.
Type type_of(std::string_view text, const std::vector<ArgumentMarshaling>& components = {}) {
  Result<Type> t = NewType(text, "", components);
  EXPECT_TRUE(t.ok()) << text << ": " << t.error();
  return t.ok() ? *t : Type{};
}

// The arguments are unnamed and not indexed, so Pack and Unpack cover the same list and a round
// trip compares like with like.
Arguments args_of(const std::vector<std::string>& types) {
  Arguments a;
  for (const std::string& t : types) a.items.push_back(Argument{"", type_of(t), false});
  return a;
}

// Fills only the low 8 bytes of the word: word(256) is 62 zero bytes followed by 01 00.
Bytes word(std::uint64_t n) {
  const Word w = Uint512::from_u64(n).to_be();
  return Bytes(w.begin(), w.end());
}

Bytes repeat(std::uint8_t b, std::size_t n) {
  return Bytes(n, b);
}

Bytes cat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The sign is kept apart from the magnitude, so big(-1) is the negative flag with magnitude 1.
// Subtracting from zero in unsigned arithmetic also gives the right magnitude for INT64_MIN, where
// negating the signed number would overflow.
Value big(std::int64_t n) {
  const bool negative = n < 0;
  return Value{BigInt{negative,
                      Uint512::from_u64(negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n))}};
}

// The bytes run from A0 to AF and repeat, so a shifted or reversed copy would show up in a
// comparison.
Address sample_address() {
  Address a;
  for (std::size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] = static_cast<std::uint8_t>(0xA0 + i % 16);
  return a;
}

struct PackCase {
  std::string name;
  std::vector<std::string> types;
  std::vector<Value> values;
  Bytes want;
};

// Encodings built word by word from the layout rules; each also decodes back to its values.
TEST(Codec, EncodingsAndTheirDecoding) {
  const Address addr = sample_address();
  FunctionRef fn{};
  for (std::size_t i = 0; i < fn.size(); ++i) fn[i] = static_cast<std::uint8_t>(i + 1);
  // A function value takes two words: its first 64 bytes fill one, and its last four sit at the
  // right end of the next, behind 60 zeros.
  Bytes fn_word2 = repeat(0, 64);
  std::copy(fn.end() - 4, fn.end(), fn_word2.end() - 4);
  Bytes abc = {'a', 'b', 'c'};
  abc.resize(64, 0);
  const std::string s64(64, 'x');
  Bytes two_to_300 = repeat(0, 64);
  // Bit 300 lies in byte 37 counted from the right (300 / 8), which is index 26 from the left, at
  // bit 4 within it, so that byte becomes 0x10.
  two_to_300[64 - 1 - 300 / 8] = 1 << (300 % 8);

  // An offset counts from the start of its own block. In the dynamic array case the outer 64 skips
  // the single argument head. Inside the array, 128 skips its two offset words, and 256 adds the
  // 128 bytes of the first string, a length word plus one padded word.
  const std::vector<PackCase> cases = {
      {"address and amount",
       {"address", "uint256"},
       {Value{addr}, big(1)},
       cat({Bytes(addr.bytes.begin(), addr.bytes.end()), word(1)})},
      {"string abc", {"string"}, {Value{std::string("abc")}}, cat({word(64), word(3), abc})},
      {"empty string", {"string"}, {Value{std::string()}}, cat({word(64), word(0)})},
      {"64-byte string", {"string"}, {Value{s64}}, cat({word(64), word(64), repeat('x', 64)})},
      {"list of two", {"uint256[]"}, {Value{List{{big(7), big(9)}}}}, cat({word(64), word(2), word(7), word(9)})},
      {"static array then bool",
       {"uint8[3]", "bool"},
       {Value{Array{{Value{std::uint8_t{1}}, Value{std::uint8_t{2}}, Value{std::uint8_t{3}}}}}, Value{true}},
       cat({word(1), word(2), word(3), word(1)})},
      {"int8 -1", {"int8"}, {Value{std::int8_t{-1}}}, repeat(0xFF, 64)},
      {"int256 -1", {"int256"}, {big(-1)}, repeat(0xFF, 64)},
      {"int64 minimum", {"int64"}, {Value{INT64_MIN}}, cat({repeat(0xFF, 56), Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}})},
      {"uint256 2^300", {"uint256"}, {Value{BigInt{false, Uint512::bit(300)}}}, two_to_300},
      {"bytes4", {"bytes4"}, {Value{FixedBytes{{1, 2, 3, 4}}}}, cat({Bytes{1, 2, 3, 4}, repeat(0, 60)})},
      {"bytes", {"bytes"}, {Value{Bytes{0xAB}}}, cat({word(64), word(1), Bytes{0xAB}, repeat(0, 63)})},
      {"function", {"function"}, {Value{fn}}, cat({Bytes(fn.begin(), fn.begin() + 64), fn_word2})},
      {"dynamic array",
       {"string[2]"},
       {Value{Array{{Value{std::string("a")}, Value{std::string("b")}}}}},
       cat({word(64), word(128), word(256), word(1), Bytes{'a'}, repeat(0, 63), word(1), Bytes{'b'}, repeat(0, 63)})},
      {"no arguments", {}, {}, {}},
  };
  for (const PackCase& c : cases) {
    const Arguments args = args_of(c.types);
    const Result<Bytes> packed = args.Pack(c.values);
    ASSERT_TRUE(packed.ok()) << c.name << ": " << packed.error();
    EXPECT_EQ(*packed, c.want) << c.name;
    if (c.values.empty()) continue;
    const Result<std::vector<Value>> unpacked = args.Unpack(*packed);
    ASSERT_TRUE(unpacked.ok()) << c.name << ": " << unpacked.error();
    // The comparison includes the kind held in each value, so a uint8 that came back as a big
    // integer would fail even with the same number.
    EXPECT_EQ(*unpacked, c.values) << c.name;
  }
}

TEST(Codec, TupleRecordsEncodeByFieldNameAndRoundTrip) {
  const std::vector<ArgumentMarshaling> components = {
      {"owner_addr", "address", "", {}, false}, {"memo", "string", "", {}, false}, {"flag", "bool", "", {}, false}};
  Arguments args;
  args.items.push_back(Argument{"t", type_of("tuple", components), false});
  const Address addr = sample_address();
  // Record fields go by the converted names, OwnerAddr for the component owner_addr, and not by
  // the raw ones.
  const Value record{
      Record{{Field{"OwnerAddr", Value{addr}}, Field{"Memo", Value{std::string("hi")}}, Field{"Flag", Value{true}}}}};
  const Result<Bytes> packed = args.Pack({record});
  ASSERT_TRUE(packed.ok()) << packed.error();
  Bytes hi = {'h', 'i'};
  hi.resize(64, 0);
  // The string makes the whole tuple dynamic, hence the leading offset of 64. Within the tuple the
  // heads are address, offset and bool, three words, so the memo starts at 192 from the tuple's
  // own beginning.
  EXPECT_EQ(*packed, cat({word(64), Bytes(addr.bytes.begin(), addr.bytes.end()), word(192), word(1), word(2), hi}));
  const Result<std::vector<Value>> back = args.Unpack(*packed);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->front(), record);
  EXPECT_EQ(args.Pack(*back).value(), *packed);

  const Value missing{Record{{Field{"OwnerAddr", Value{addr}}, Field{"Flag", Value{true}}}}};
  // The lookup uses the converted name, while the message gives the raw component name, memo.
  EXPECT_EQ(args.Pack({missing}).error(), "field memo for tuple not found in the given struct");
}

struct PackErrorCase {
  std::string type;
  Value value;
  std::string error;
};

TEST(Codec, PackRefusesValuesOfTheWrongKind) {
  // Kinds must match exactly, with no widening or narrowing: uint8 refuses a big integer even when
  // it holds 1, and uint256 refuses a uint64. A wrong length or element count is reported as a
  // kind mismatch too, which is why three bytes for bytes4 yield a message naming fixed bytes
  // twice.
  const std::vector<PackErrorCase> cases = {
      {"uint256", big(-1), "abi: negatively-signed value cannot be packed into uint parameter"},
      {"uint8", big(1), "abi: cannot use big integer as type uint8 as argument"},
      {"uint256", Value{std::uint64_t{1}}, "abi: cannot use uint64 as type big integer as argument"},
      {"bytes4", Value{FixedBytes{{1, 2, 3}}}, "abi: cannot use fixed bytes as type fixed bytes as argument"},
      {"uint8[2]", Value{List{{Value{std::uint8_t{1}}}}}, "abi: cannot use list as type array as argument"},
      {"uint8[]", Value{List{{Value{true}}}}, "abi: cannot use bool as type uint8 as argument"},
      {"string", Value{Bytes{}}, "abi: cannot use bytes as type string as argument"},
  };
  for (const auto& c : cases) {
    const Result<Bytes> packed = args_of({c.type}).Pack({c.value});
    ASSERT_FALSE(packed.ok()) << c.type;
    EXPECT_EQ(packed.error(), c.error) << c.type;
  }
  EXPECT_EQ(args_of({"uint8", "bool"}).Pack({Value{true}}).error(), "argument count mismatch: got 1 for 2");
  // A list type takes an array value and an array type a list value of the right count.
  EXPECT_TRUE(args_of({"uint8[]"}).Pack({Value{Array{{Value{std::uint8_t{1}}}}}}).ok());
  EXPECT_TRUE(args_of({"uint8[1]"}).Pack({Value{List{{Value{std::uint8_t{1}}}}}}).ok());
}

// One word of input with either the value it must decode to or the exact error it must give.
struct ReadCase {
  std::string type;
  Bytes word;
  Value want;  // ignored when `error` is set
  std::string error;
};

TEST(Codec, ReadingOneWord) {
  const Bytes ff = repeat(0xFF, 64);
  Bytes bool2 = word(2);
  Bytes bool_dirty = word(1);
  // The last byte is a valid true, but the first byte is set as well; a bool is accepted only if
  // the whole word is 0 or 1.
  bool_dirty[0] = 1;
  // The fifth byte lies beyond a bytes4 and is not zero. Reading drops it without complaint,
  // unlike the strict check on bool.
  Bytes fixed_dirty = cat({Bytes{9, 8, 7, 6, 5}, repeat(0, 59)});
  // Small integers are checked against the entire word. For int8, 63 bytes of FF and then 80 is
  // -128 and passes, while ending in 7F means -129 and fails, as does a plain 128. Types read as
  // big integers, uint7 among them, take all 512 bits, so a word of FF gives 2^512 - 1, written
  // here as the negation of 1.
  const std::vector<ReadCase> cases = {
      {"int8", ff, Value{std::int8_t{-1}}, ""},
      {"int256", ff, big(-1), ""},
      {"uint256", ff, Value{BigInt{false, Uint512::from_u64(1).negated()}}, ""},
      {"uint8", ff, {}, "abi: improperly encoded uint8 value"},
      {"uint8", word(255), Value{std::uint8_t{255}}, ""},
      {"uint8", word(256), {}, "abi: improperly encoded uint8 value"},
      {"uint16", word(65536), {}, "abi: improperly encoded uint16 value"},
      {"uint32", word(1ULL << 32), {}, "abi: improperly encoded uint32 value"},
      {"uint64", cat({repeat(0, 55), Bytes{1}, repeat(0, 8)}), {}, "abi: improperly encoded uint64 value"},
      {"uint64", word(UINT64_MAX), Value{UINT64_MAX}, ""},
      {"int8", word(128), {}, "abi: improperly encoded int8 value"},
      {"int8", cat({repeat(0xFF, 63), Bytes{0x80}}), Value{std::int8_t{-128}}, ""},
      {"int8", cat({repeat(0xFF, 63), Bytes{0x7F}}), {}, "abi: improperly encoded int8 value"},
      {"int16", word(32768), {}, "abi: improperly encoded int16 value"},
      {"int32", word(1ULL << 31), {}, "abi: improperly encoded int32 value"},
      {"int64", word(1ULL << 63), {}, "abi: improperly encoded int64 value"},
      {"int64", cat({repeat(0xFF, 56), Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}}), Value{INT64_MIN}, ""},
      {"uint7", ff, Value{BigInt{false, Uint512::from_u64(1).negated()}}, ""},
      {"bool", bool2, {}, "abi: improperly encoded boolean value"},
      {"bool", bool_dirty, {}, "abi: improperly encoded boolean value"},
      {"bool", word(0), Value{false}, ""},
      {"bytes4", fixed_dirty, Value{FixedBytes{{9, 8, 7, 6}}}, ""},
  };
  for (const ReadCase& c : cases) {
    const Result<std::vector<Value>> got = args_of({c.type}).Unpack(c.word);
    if (!c.error.empty()) {
      // Yields an empty string when decoding unexpectedly succeeds, so the case fails on the
      // comparison and error() is not called on a good result.
      EXPECT_EQ(got.ok() ? "" : got.error(), c.error) << c.type;
      continue;
    }
    ASSERT_TRUE(got.ok()) << c.type << ": " << got.error();
    EXPECT_EQ(got->front(), c.want) << c.type;
  }
}

TEST(Codec, FunctionIgnoresTheFillerBeforeItsSelector) {
  // The 60 bytes of 0x22 stand where Pack writes zeros, and they must leave no trace in the
  // decoded value.
  Bytes data = cat({repeat(0x11, 64), repeat(0x22, 60), Bytes{1, 2, 3, 4}});
  const Result<std::vector<Value>> got = args_of({"function"}).Unpack(data);
  ASSERT_TRUE(got.ok()) << got.error();
  FunctionRef want{};
  std::fill(want.begin(), want.begin() + 64, 0x11);
  // The temporary lives until the end of the full expression, so its iterator stays valid
  // throughout the copy.
  std::copy_n(Bytes{1, 2, 3, 4}.begin(), 4, want.begin() + 64);
  EXPECT_EQ(got->front(), Value{want});
}

TEST(Codec, StaticArraysShiftTheFollowingHeads) {
  // The array occupies three head words, so the bool is read at byte 192. Counting the array as
  // one head would read the word holding 2, which is no valid bool.
  const Result<std::vector<Value>> got =
      args_of({"uint8[3]", "bool"}).Unpack(cat({word(1), word(2), word(3), word(0)}));
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ((*got)[1], Value{false});
}

TEST(Codec, TrailingBytesAreIgnored) {
  // The input is 65 bytes long, one more than the single head needs.
  const Result<std::vector<Value>> got = args_of({"uint8"}).Unpack(cat({word(5), Bytes{0xEE}}));
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->front(), Value{std::uint8_t{5}});
}

struct DecodeErrorCase {
  std::string name;
  std::string type;
  Bytes data;
  // Compared with the start of the message only, so long texts can be cut short in the table.
  std::string error_prefix;
};

TEST(Codec, MalformedDataFailsCleanly) {
  Bytes huge_len = word(64);
  Bytes len_2_100 = repeat(0, 64);
  // Bit 100 falls in byte 12 from the right, index 51, as 0x10.
  len_2_100[64 - 1 - 100 / 8] = 1 << (100 % 8);
  const Bytes max_word = repeat(0xFF, 64);
  // Positions are summed without wrapping. Offset 65 is reported as 129 because the 64-byte length
  // word it points to must fit too, and a length of 2^100 is reported with the 128 bytes before
  // the content added. The huge array needs (2^63 - 1) * 64 bytes, which no 64-bit product could
  // hold.
  const std::vector<DecodeErrorCase> cases = {
      {"short head", "uint256", repeat(0, 63), "abi: data too short: 63 bytes, need 64"},
      {"short function", "function", repeat(0, 127), "abi: data too short: 127 bytes, need 128"},
      {"offset past end", "string", word(65), "abi: offset 129 points past the end of the data (64 bytes)"},
      {"offset wraps", "string", max_word,
       "abi: offset "
       "134078079299425970995740249982058461274793658205923933777235614437217640300735469768018742981669034276900318581"
       "8"
       "6486050853753882811946569946433649006084159 points past the end"},
      {"length past end", "string", cat({word(64), word(1)}), "abi: data too short: 128 bytes, need 129"},
      {"length 2^100", "bytes", cat({word(64), len_2_100}),
       "abi: length larger than int64: 1267650600228229401496703205504"},
      {"length wraps", "bytes", cat({word(64), max_word}),
       "abi: length larger than int64: "
       "134078079299425970995740249982058461274793658205923933777235614437217640300735469768018742981669034276900318581"
       "8"
       "6486050853753882811946569946433649006084223"},
      {"list count past end", "uint256[]", cat({word(64), word(2), word(1)}),
       "abi: 128 bytes of elements run past the end of the data (64 bytes)"},
      {"array offset past end", "string[1]", word(65), "abi: array offset 65 points past the end of the data"},
      {"static array past end", "uint256[4]", cat({word(1), word(2)}),
       "abi: 256 bytes of elements run past the end of the data (128 bytes)"},
      {"huge static array", "uint256[9223372036854775807]", word(1),
       "abi: 590295810358705651648 bytes of elements run past the end"},
  };
  for (const auto& c : cases) {
    const Result<std::vector<Value>> got = args_of({c.type}).Unpack(c.data);
    ASSERT_FALSE(got.ok()) << c.name;
    EXPECT_TRUE(got.error().starts_with(c.error_prefix)) << c.name << ": " << got.error();
  }
}

// Empty input is an error only if some argument is expected in the data. With indexed arguments
// alone, or none, it decodes to an empty list.
TEST(Codec, EmptyData) {
  EXPECT_EQ(args_of({"uint256"}).Unpack({}).error(),
            "abi: attempting to unmarshal an empty string while arguments are expected");
  Arguments indexed_only = args_of({"uint256"});
  indexed_only.items[0].Indexed = true;
  EXPECT_TRUE(indexed_only.Unpack({}).value().empty());
  EXPECT_TRUE(args_of({}).Unpack({}).value().empty());
}

// N outer offsets all pointing at one inner list of N offsets, each pointing at one list of N words:
// a few kilobytes that would otherwise stand for N^3 values.
Bytes aliased_lists(std::uint64_t n) {
  Bytes data = word(64);  // the outer list starts right after this word
  data = cat({data, word(n)});
  // Inner lists share one body placed after the outer heads: offsets count from the first head.
  for (std::uint64_t i = 0; i < n; ++i) data = cat({data, word(64 * n)});
  data = cat({data, word(n)});
  for (std::uint64_t i = 0; i < n; ++i) data = cat({data, word(64 * n)});
  data = cat({data, word(n)});
  for (std::uint64_t i = 0; i < n; ++i) data = cat({data, word(i)});
  return data;
}

TEST(Codec, AliasedOffsetsExhaustTheBudget) {
  // The input is 604 words: the first offset, then three blocks of a count and 200 words.
  // Following each offset separately would visit 200 * 200 * 200 numbers.
  const Bytes data = aliased_lists(200);  // about 38 KB standing for 8 million values
  const Result<std::vector<Value>> got = args_of({"uint256[][][]"}).Unpack(data);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "abi: data expands beyond what its length allows");

  // One level of sharing is within bounds and decodes.
  const Result<std::vector<Value>> small = args_of({"uint256[][][]"}).Unpack(aliased_lists(2));
  ASSERT_TRUE(small.ok()) << small.error();
  const auto& outer = std::get<List>(small->front().v).items;
  ASSERT_EQ(outer.size(), 2U);
  // The second inner list is decoded from the same bytes as the first, yet holds its own two
  // items.
  EXPECT_EQ(std::get<List>(outer[1].v).items.size(), 2U);
}

TEST(Codec, DeepestStaticNestingFitsTheBudget) {
  std::string text = "uint8";
  // Adds kMaxTypeDepth - 1 single-element levels, and the [100] after the loop brings the nesting
  // to kMaxTypeDepth.
  for (std::size_t i = 0; i + 1 < kMaxTypeDepth; ++i) text += "[1]";
  text += "[100]";
  Bytes data;
  for (int i = 0; i < 100; ++i) data = cat({data, word(static_cast<std::uint64_t>(i))});
  // Each of the 100 words sits inside a chain of one-element arrays, so far more values are built
  // than there are words. The expansion limit that stops aliased lists must still let this
  // through.
  const Result<std::vector<Value>> got = args_of({text}).Unpack(data);
  EXPECT_TRUE(got.ok()) << got.error();
}

TEST(Codec, WordHelpers) {
  // Minus one modulo 2^512 is the word with every bit set.
  const Word minus_one = U512Bytes(BigInt{true, Uint512::from_u64(1)});
  EXPECT_TRUE(std::all_of(minus_one.begin(), minus_one.end(), [](std::uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(PaddedBigBytes(Uint512::from_u64(0x0102), 4), (Bytes{0, 0, 1, 2}));
  EXPECT_EQ(PaddedBigBytes(Uint512::from_u64(0x010203), 2), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace vltr::abi
