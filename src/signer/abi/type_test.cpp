/*
 * Exercises the type parser, the field naming and the head layout through the functions declared
 * in type.h. Most tests walk a table of cases and stream the case's text into the failure message,
 * so a failing row can be told apart. Where a Result is used, ok() is asserted first, because a
 * failed ASSERT ends the test before the wrong side of the Result is read.
 */
#include "signer/abi/type.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vltr::abi {
namespace {

struct TypeErrorCase {
  std::string text;
  std::string internal;
  std::string error;
};

// "uint[]" is reported as "uint" because the suffix is cut off before the base type is parsed. The
// bracket and array format errors carry fixed texts without the input.
TEST(NewType, RefusesMalformedTextsWithTheirOwnText) {
  const std::vector<TypeErrorCase> cases = {
      {"uint", "", "unsupported arg type: uint"},
      {"int", "", "unsupported arg type: int"},
      {"uint[]", "", "unsupported arg type: uint"},
      {"bytes0", "", "unsupported arg type: bytes0"},
      {"bytes65", "", "unsupported arg type: bytes65"},
      {"fixed", "", "unsupported arg type: fixed"},
      {"MyContract", "", "unsupported arg type: MyContract"},
      {"MyContract", "contract", "unsupported arg type: MyContract"},
      {"", "", "invalid type ''"},
      {"123", "", "invalid type '123'"},
      {"uint256[2", "", "invalid arg type in abi"},
      {"uint256]2[", "", "invalid arg type in abi"},
      {"a]b[[]", "", "invalid arg type in abi"},
      {"uint256[1x2]", "", "invalid formatting of array type"},
      {"uint256[1][2 3]", "", "invalid formatting of array type"},
  };
  for (const auto& c : cases) {
    const Result<Type> t = NewType(c.text, c.internal, {});
    ASSERT_FALSE(t.ok()) << c.text;
    EXPECT_EQ(t.error(), c.error) << c.text;
  }
}

// "fixed128x18" fails on its size before its word is found unsupported. The array size
// 9223372036854775808 is one above the largest signed 64-bit integer.
TEST(NewType, SizesThatAreNotPlainInt64NumbersFail) {
  for (const std::string text : {"fixed128x18", "uint99999999999999999999", "uint256[9223372036854775808]"}) {
    const Result<Type> t = NewType(text, "", {});
    ASSERT_FALSE(t.ok()) << text;
    // Only the prefix is compared, since the rest differs between a text that is not decimal and
    // one out of range.
    EXPECT_TRUE(t.error().starts_with("abi: error parsing variable size: ")) << t.error();
  }
  // The largest accepted size, so the limit itself is inclusive.
  EXPECT_TRUE(NewType("uint256[9223372036854775807]", "", {}).ok());
}

// The kind and the value kind are separate columns because one TypeKind maps to several
// ValueKinds, depending on the size.
struct KindCase {
  std::string text;
  std::string internal;
  TypeKind kind;
  std::uint64_t size;
  ValueKind value;
};

// Integer widths are kept as written, even 0, 7 or 1000. "bool8" and "address20" parse but drop
// their number, and "uint256[x]" is a list because its brackets hold no digits.
TEST(NewType, KindsSizesAndValueKinds) {
  const std::vector<KindCase> cases = {
      {"uint8", "", TypeKind::Uint, 8, ValueKind::Uint8},
      {"uint16", "", TypeKind::Uint, 16, ValueKind::Uint16},
      {"uint32", "", TypeKind::Uint, 32, ValueKind::Uint32},
      {"uint64", "", TypeKind::Uint, 64, ValueKind::Uint64},
      {"uint7", "", TypeKind::Uint, 7, ValueKind::BigInt},
      {"uint0", "", TypeKind::Uint, 0, ValueKind::BigInt},
      {"uint1000", "", TypeKind::Uint, 1000, ValueKind::BigInt},
      {"uint256", "", TypeKind::Uint, 256, ValueKind::BigInt},
      {"int8", "", TypeKind::Int, 8, ValueKind::Int8},
      {"int64", "", TypeKind::Int, 64, ValueKind::Int64},
      {"int0", "", TypeKind::Int, 0, ValueKind::BigInt},
      {"bool", "", TypeKind::Bool, 0, ValueKind::Bool},
      {"bool8", "", TypeKind::Bool, 0, ValueKind::Bool},
      {"string", "", TypeKind::String, 0, ValueKind::String},
      {"address", "", TypeKind::Address, 64, ValueKind::Address},
      {"address20", "", TypeKind::Address, 64, ValueKind::Address},
      {"bytes", "", TypeKind::Bytes, 0, ValueKind::Bytes},
      {"bytes1", "", TypeKind::FixedBytes, 1, ValueKind::FixedBytes},
      {"bytes64", "", TypeKind::FixedBytes, 64, ValueKind::FixedBytes},
      {"function", "", TypeKind::Function, 68, ValueKind::Function},
      {"MyContract", "contract MyContract", TypeKind::Address, 64, ValueKind::Address},
      {"uint256[]", "", TypeKind::Slice, 0, ValueKind::List},
      {"uint256[x]", "", TypeKind::Slice, 0, ValueKind::List},
      {"uint256[3]", "", TypeKind::Array, 3, ValueKind::Array},
      {"uint256[2][]", "", TypeKind::Slice, 0, ValueKind::List},
      {"uint256[][2]", "", TypeKind::Array, 2, ValueKind::Array},
  };
  for (const auto& c : cases) {
    const Result<Type> t = NewType(c.text, c.internal, {});
    // The streamed message is evaluated only when the check fails, so error() is read only from a
    // failed Result.
    ASSERT_TRUE(t.ok()) << c.text << ": " << t.error();
    EXPECT_EQ(t->T, c.kind) << c.text;
    EXPECT_EQ(t->Size, c.size) << c.text;
    EXPECT_EQ(t->GetType(), c.value) << c.text;
    EXPECT_EQ(t->String(), c.text) << "the canonical text keeps the text as written";
  }
}

// The last suffix is the outermost type: "uint256[2][]" is a list whose elements are arrays of 2.
TEST(NewType, NestedSuffixesWrapOutsideIn) {
  const Result<Type> list_of_arrays = NewType("uint256[2][]", "", {});
  ASSERT_TRUE(list_of_arrays.ok());
  EXPECT_EQ(list_of_arrays->Elem->T, TypeKind::Array);
  EXPECT_EQ(list_of_arrays->Elem->Size, 2U);
  EXPECT_EQ(list_of_arrays->Elem->String(), "uint256[2]");
  EXPECT_EQ(list_of_arrays->Elem->Elem->String(), "uint256");

  const Result<Type> array_of_lists = NewType("uint256[][2]", "", {});
  ASSERT_TRUE(array_of_lists.ok());
  EXPECT_EQ(array_of_lists->Elem->T, TypeKind::Slice);
}

// The size ends at the first character that is not a digit, so the trailing space leaves it at 256
// but stays in the text.
TEST(NewType, TextIsNotNormalised) {
  const Result<Type> t = NewType("uint256 ", "", {});
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->String(), "uint256 ");
  EXPECT_EQ(t->Size, 256U);
}

// The refusal comes from counting brackets, before a single wrapper is built.
TEST(NewType, DeepBracketsAreRefusedWithoutRecursion) {
  std::string deep = "uint256";
  for (int i = 0; i < 50000; ++i) deep += "[]";
  const Result<Type> t = NewType(deep, "", {});
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error(), "invalid arg type in abi");

  // Starting from depth 0, this many suffixes fill the cap exactly; the extra "[]" below goes one
  // over.
  std::string at_cap = "uint256";
  for (std::size_t i = 0; i < kMaxTypeDepth; ++i) at_cap += "[1]";
  EXPECT_TRUE(NewType(at_cap, "", {}).ok());
  EXPECT_FALSE(NewType(at_cap + "[]", "", {}).ok());
}

TEST(NewType, DeeplyNestedTuplesAreRefused) {
  ArgumentMarshaling leaf{"x", "uint8", "", {}, false};
  std::vector<ArgumentMarshaling> components = {leaf};
  // Wraps the leaf in 33 tuples. The outer "tuple" is at depth 0, so the innermost of them sits at
  // depth 33, one over the cap, and the leaf is not reached.
  for (std::size_t depth = 0; depth < kMaxTypeDepth + 1; ++depth) {
    // The new element copies components before the assignment replaces them.
    components = {ArgumentMarshaling{"x", "tuple", "", components, false}};
  }
  const Result<Type> t = NewType("tuple", "", components);
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error(), "invalid arg type in abi");
}

// Builds a component with no internal type and no components of its own.
ArgumentMarshaling arg(std::string name, std::string type) {
  return {std::move(name), std::move(type), "", {}, false};
}

// The suffix is cut from both texts, so the struct name is read from "struct Lib.Pair". "a" and
// "A" meet as "A" after camel-casing, and the later one gets the number.
TEST(NewType, TupleCanonicalTextAndFieldNames) {
  const Result<Type> t =
      NewType("tuple[]", "struct Lib.Pair[]", {arg("owner_addr", "address"), arg("a", "uint256"), arg("A", "bool")});
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t->String(), "(address,uint256,bool)[]");
  // The element stays alive through the Elem pointer that t holds.
  const Type& tuple = *t->Elem;
  EXPECT_EQ(tuple.T, TypeKind::Tuple);
  EXPECT_EQ(tuple.TupleRawName, "LibPair");
  EXPECT_EQ(tuple.TupleType, (std::vector<std::string>{"OwnerAddr", "A", "A0"}));
  EXPECT_EQ(tuple.TupleRawNames, (std::vector<std::string>{"owner_addr", "a", "A"}));
}

// A site's ABI text can hold thousands of components of one name; each gets the first free numbered name,
// and a component named like an earlier number takes that number's place.
TEST(NewType, ManyComponentsOfOneNameGetNumberedFieldNames) {
  constexpr std::size_t kCount = 2000;
  std::vector<ArgumentMarshaling> components(kCount, arg("a", "bool"));
  // "a_1" turns into "A1" and takes that name before the repeats of "a" get to it.
  components.insert(components.begin() + 1, arg("a_1", "bool"));
  const Result<Type> t = NewType("tuple", "", components);
  ASSERT_TRUE(t.ok()) << t.error();
  std::vector<std::string> want = {"A", "A1", "A0"};
  // The second "a" gets "A0"; the third resumes at 1, finds "A1" taken and gets "A2". From there
  // the numbers run on without a gap.
  for (std::size_t n = 2; want.size() < kCount + 1; ++n) want.push_back("A" + std::to_string(n));
  EXPECT_EQ(t->TupleType, want);
}

// An empty expected text marks an accepted name. The two-byte letter is refused where it starts a
// piece, as in "a_\xC3\xA9", but passes inside one, as in "a\xC3\xA9".
TEST(NewType, TupleFieldNameRules) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "abi: purely anonymous or underscored field is not supported"},
      {"___", "abi: purely anonymous or underscored field is not supported"},
      {"1x", "field 0 has invalid name"},
      {"\xC3\xA9nergie", "field 0 has invalid name"},
      {"a-b", "field 0 has invalid name"},
      {"a_\xC3\xA9", "field 0 has invalid name"},
      {"a\xC3\xA9", ""},
      {"_value", ""},
  };
  for (const auto& [name, want] : cases) {
    const Result<Type> t = NewType("tuple", "", {arg(name, "uint8")});
    EXPECT_EQ(t.ok() ? "" : t.error(), want) << name;
  }
}

// The first component parses; the second one's error comes back without its name or index added.
TEST(NewType, ComponentErrorsPassThrough) {
  const Result<Type> t = NewType("tuple", "", {arg("a", "uint8"), arg("b", "uint")});
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error(), "unsupported arg type: uint");
}

// In the last case the first byte of the leading letter is replaced by the three-byte marker and
// its second byte stays behind. The same letter at the end is left alone, as it does not start a
// piece.
TEST(ToCamelCase, UpperCasesEachPiece) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"to", "To"},
      {"_value", "Value"},
      {"owner_addr", "OwnerAddr"},
      {"___", ""},
      {"a__b", "AB"},
      {"1x", "1x"},
      {"\xC3\xA9t\xC3\xA9", "\xEF\xBF\xBD\xA9t\xC3\xA9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ToCamelCase(in), out) << in;
}

// A free name comes back without a number; "foo" passes over 0 and 1.
TEST(ResolveNameConflict, AppendsTheFirstFreeNumber) {
  const std::vector<std::string> taken = {"foo", "foo0", "foo1"};
  const auto is_taken = [&](std::string_view n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
  EXPECT_EQ(ResolveNameConflict("foo", is_taken), "foo2");
  EXPECT_EQ(ResolveNameConflict("bar", is_taken), "bar");
}

TEST(NameNumbering, GivesTheNamesAFreshSearchWouldGive) {
  // Explicit names that look like numbered ones interleave with repeats of their base name.
  const std::vector<std::string> raw_names = {"a", "a", "a0", "a", "a1", "a", "b", "a2", "a", "a", "a10", "a0", "a"};
  // Each method gets its own set, so a wrong name from one cannot influence what the other finds
  // taken.
  std::set<std::string> by_search, by_numbering;
  NameNumbering numbering;
  for (const std::string& raw : raw_names) {
    const std::string searched =
        ResolveNameConflict(raw, [&](std::string_view n) { return by_search.contains(std::string(n)); });
    const std::string numbered =
        numbering.Resolve(raw, [&](std::string_view n) { return by_numbering.contains(std::string(n)); });
    // The third input "a0" is already used by the second "a" and becomes "a00"; "a1" likewise
    // becomes "a10", which later pushes the literal "a10" to "a100".
    EXPECT_EQ(numbered, searched) << raw;
    by_search.insert(searched);
    by_numbering.insert(numbered);
  }
  // Equal counts mean that no name was handed out twice.
  EXPECT_EQ(by_numbering.size(), raw_names.size());
}

// Static arrays take their length times the element size, dynamic types take 64 whatever they
// hold. In the last row the inner array already saturates, and the outer one must stay at the
// maximum instead of wrapping.
TEST(Layout, HeadSizesAndDynamism) {
  const std::vector<std::tuple<std::string, std::uint64_t, bool>> cases = {
      {"uint256", 64, false},
      {"function", 128, false},
      {"uint8[3]", 192, false},
      {"string", 64, true},
      {"string[2]", 64, true},
      {"uint8[]", 64, true},
      {"function[2]", 256, false},
      {"uint8[0]", 0, false},
      {"uint8[9223372036854775807][9223372036854775807]", UINT64_MAX, false},
  };
  for (const auto& [text, size, dynamic] : cases) {
    const Result<Type> t = NewType(text, "", {});
    ASSERT_TRUE(t.ok()) << text;
    EXPECT_EQ(getTypeSize(*t), size) << text;
    EXPECT_EQ(isDynamicType(*t), dynamic) << text;
  }
}

}  // namespace
}  // namespace vltr::abi
