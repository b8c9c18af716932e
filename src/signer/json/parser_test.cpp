/*
 * Checks the reader through parse and parse_first, mostly with tables that pair a text with the
 * tree it should give. Trees are compared as short strings made by render, while the string tests
 * compare the decoded bytes directly. Further tests cover repeated member names, the nesting limit
 * at its exact boundary, very deep input, and how much parse_first takes from a longer text.
 */
#include <gtest/gtest.h>

#include <string>

#include "signer/json/json.h"

namespace vltr::json {
namespace {

// A compact rendering of the tree that shows kinds, literal texts and member order; string contents
// are shown as they are.
std::string render(const Value& v) {
  switch (v.kind) {
    case Kind::null: return "null";
    case Kind::boolean: return v.boolean ? "true" : "false";
    case Kind::number: return v.text;
    case Kind::string: return "\"" + v.text + "\"";
    case Kind::array: {
      std::string out = "[";
      // After the first item the output is longer than its opening bracket, which is what brings
      // in the comma.
      for (const Value& item : v.items) out += (out.size() > 1 ? "," : "") + render(item);
      return out + "]";
    }
    case Kind::object: {
      std::string out = "{";
      for (const Member& m : v.members) out += (out.size() > 1 ? "," : "") + m.name + ":" + render(m.value);
      return out + "}";
    }
  }
  return "?";
}

// DecodesStrings uses `tree` for the decoded bytes instead of a rendering, and there each text
// must be accepted.
struct Case {
  std::string text;
  std::string tree;  // empty: the text must be refused
};

// Acceptance agrees with an independent strict reader (a browser engine's JSON.parse) on every case.
TEST(JsonParse, AcceptsExactlyTheGrammar) {
  // Number literals must come back unchanged, hence "1e999" and the 30-digit integer. Texts
  // containing a NUL byte are built with an explicit length, since a plain literal would end at
  // the NUL. Literals such as "\xC2\xA0" "1" are split so that the 1 is not read as another hex
  // digit.
  const Case cases[] = {
      {"0", "0"},
      {"-0", "-0"},
      {"1.5e+10", "1.5e+10"},
      {"1E5", "1E5"},
      {"-1.0e-2", "-1.0e-2"},
      {"1e-0", "1e-0"},
      {"0.0e00", "0.0e00"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1e999", "1e999"},
      {" \t\r\n[ ] \n", "[]"},
      {"{}", "{}"},
      {"[1,[2,[3]],{}]", "[1,[2,[3]],{}]"},
      {"[true,false,null]", "[true,false,null]"},
      {"{ \"a\" : [ ] , \"b\":{\"c\":null} }", "{a:[],b:{c:null}}"},
      {"[\"\"]", "[\"\"]"},
      {"{\"\":0}", "{:0}"},
      {"\"\\/\"", "\"/\""},
      {"\"\x7f\"", "\"\x7f\""},
      {"", ""},
      {" ", ""},
      {"\xEF\xBB\xBF{}", ""},
      {"01", ""},
      {"-01", ""},
      {"-", ""},
      {"1.", ""},
      {".5", ""},
      {"-.5", ""},
      {"1.e5", ""},
      {"1e", ""},
      {"1e+", ""},
      {"1.5e", ""},
      {"1e5.0", ""},
      {"+1", ""},
      {"--1", ""},
      {"0x10", ""},
      {"NaN", ""},
      {"Infinity", ""},
      {"-Infinity", ""},
      {"[-]", ""},
      {"[1,]", ""},
      {"{\"a\":1,}", ""},
      {"[,1]", ""},
      {"{,}", ""},
      {"[1,,2]", ""},
      {"[1 2]", ""},
      {"{\"a\" 1}", ""},
      {"{\"a\":1 \"b\":2}", ""},
      {"{a:1}", ""},
      {"{'a':1}", ""},
      {"'a'", ""},
      {"\"a\tb\"", ""},
      {"\"\x01\"", ""},
      {"\"\\x41\"", ""},
      {"\"\\'\"", ""},
      {"\"\\u12\"", ""},
      {"\"\\u12G4\"", ""},
      {"\"\\U0041\"", ""},
      {"\"abc", ""},
      {"\"\\\"", ""},
      {"[", ""},
      {"{", ""},
      {"{\"a\":", ""},
      {"True", ""},
      {"nul", ""},
      {"[1]]", ""},
      {"1 2", ""},
      {"{}x", ""},
      {"/*c*/1", ""},
      {"\v1", ""},
      {"\f1", ""},
      {"\xC2\xA0" "1", ""},
      {std::string("[1]\0", 4), ""},
      {std::string("\0" "1", 2), ""},
  };
  for (const Case& c : cases) {
    const Result<Value> parsed = parse(c.text);
    if (c.tree.empty()) {
      EXPECT_FALSE(parsed.ok()) << c.text;
      if (!parsed.ok()) {
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(parsed.error().rfind("json: ", 0), 0u) << parsed.error();
      }
    } else {
      ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
      EXPECT_EQ(render(parsed.value()), c.tree) << c.text;
    }
  }
}

TEST(JsonParse, ObjectsKeepRepeatedMembersInOrder) {
  const Result<Value> parsed = parse(R"({"b":1,"a":{"x":1,"x":2},"b":3,"\u0062":"four"})");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  const Value& root = parsed.value();
  EXPECT_EQ(render(root), R"({b:1,a:{x:1,x:2},b:3,b:"four"})");
  ASSERT_NE(root.last_member("b"), nullptr);
  EXPECT_EQ(root.last_member("b")->text, "four");
  EXPECT_EQ(root.last_member("a")->last_member("x")->text, "2");
  EXPECT_EQ(root.last_member("B"), nullptr);  // letter case counts
  EXPECT_EQ(root.last_member("c"), nullptr);
  EXPECT_EQ(root.last_member("b")->last_member("b"), nullptr);  // not an object
}

TEST(JsonParse, DecodesStrings) {
  const Case cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\u0000")", std::string("\0", 1)},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
      // A surrogate escape without its partner becomes U+FFFD; what follows it is read on its own.
      {R"("\ud800")", "\xEF\xBF\xBD"},
      {R"("\udc00")", "\xEF\xBF\xBD"},
      {R"("\ud800\u0041")", "\xEF\xBF\xBD" "A"},
      {R"("\ud800x")", "\xEF\xBF\xBD" "x"},
      {R"("\ud800\n")", "\xEF\xBF\xBD\n"},
      {R"("\udc00\ud800")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"("\ud800\ud800\udc00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
      // Raw UTF-8 stays as it is.
      {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x80\xA8\"", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x80\xA8"},
      // Each byte of an ill-formed sequence becomes one U+FFFD.
      {"\"\xFF\"", "\xEF\xBF\xBD"},
      {"\"\x80" "a\"", "\xEF\xBF\xBD" "a"},
      {"\"\xC3\"", "\xEF\xBF\xBD"},
      {"\"\xE2\x82x\"", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
      {"\"\xC0\xAF\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\"\xF4\x90\x80\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    const Result<Value> parsed = parse(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    // Checked apart from the text, because a number also keeps its characters in `text`.
    ASSERT_EQ(parsed->kind, Kind::string) << c.text;
    EXPECT_EQ(parsed->text, c.tree) << c.text;
  }
}

// The escaped lone surrogate and the raw byte 0xFF both become U+FFFD in names, as they do in
// values.
TEST(JsonParse, MemberNamesAreDecodedLikeStrings) {
  const Result<Value> parsed = parse("{\"\\u0061\\ud800\":1,\"\xFF\":2}");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  ASSERT_EQ(parsed->members.size(), 2u);
  EXPECT_EQ(parsed->members[0].name, "a\xEF\xBF\xBD");
  EXPECT_EQ(parsed->members[1].name, "\xEF\xBF\xBD");
}

// For example, depth 2 with "[", "7" and "]" gives "[[7]]".
std::string nested(std::size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// Empty containers count towards the depth too. Each "[{" opens two levels, so max_depth / 2
// repetitions fill an even limit exactly: a null inside still fits, while an empty array is one
// level too many.
TEST(JsonParse, NestingIsCapped) {
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {nested(max_depth, "[", "", "]"), true},
      {nested(max_depth + 1, "[", "", "]"), false},
      {nested(max_depth, "{\"a\":", "null", "}"), true},
      {nested(max_depth + 1, "{\"a\":", "null", "}"), false},
      {nested(max_depth / 2, "[{\"a\":", "null", "}]"), true},
      {nested(max_depth / 2, "[{\"a\":", "[]", "}]"), false},
  };
  for (const auto& c : cases) {
    const Result<Value> parsed = parse(c.text);
    // The texts grow with max_depth, so a message shows their first 12 characters and their size.
    EXPECT_EQ(parsed.ok(), c.accepted) << c.text.substr(0, 12) << " of " << c.text.size() << " bytes";
    if (!c.accepted && !parsed.ok()) {
      EXPECT_NE(parsed.error().find("nesting"), std::string::npos);
    }
  }
  // Acceptance alone would not show that the levels were put together properly, so this walks down
  // one item at a time and must meet the 7 after exactly max_depth arrays. The result has to stay
  // alive meanwhile, as v points into it.
  Result<Value> deepest = parse(nested(max_depth, "[", "7", "]"));
  ASSERT_TRUE(deepest.ok());
  const Value* v = &deepest.value();
  for (std::size_t i = 0; i < max_depth; ++i) {
    ASSERT_EQ(v->kind, Kind::array);
    ASSERT_EQ(v->items.size(), 1u);
    v = &v->items[0];
  }
  EXPECT_EQ(v->text, "7");
}

// The four million brackets are never closed, but the depth limit stops the reader long before the
// end of the text. The last text is balanced and well formed, with empty member names, so its
// depth is the only reason to refuse it.
TEST(JsonParse, HostileNestingIsAnOrdinaryError) {
  const std::string deep(4'000'000, '[');
  EXPECT_FALSE(parse(deep).ok());
  EXPECT_FALSE(parse_first(deep).ok());
  EXPECT_FALSE(parse(nested(1'000'000, "{\"\":", "1", "}")).ok());
}

// The value ends at the first byte that cannot continue it, so "1.5.3" gives 1.5. A number that
// breaks off is not shortened to a valid one: "1.x" fails and does not give 1. Leading white space
// is skipped, but a byte order mark is refused.
TEST(JsonParseFirst, ReadsTheFirstValueOnly) {
  const Case cases[] = {
      {"[1] trailing", "[1]"},
      {" \n{\"a\":1}{", "{a:1}"},
      {"[]]", "[]"},
      {"0123", "0"},
      {"-0-", "-0"},
      {"1.5.3", "1.5"},
      {"12abc", "12"},
      {"1e5e5", "1e5"},
      {"truex", "true"},
      {"null,1", "null"},
      {"\"s\"\xFF", "\"s\""},
      {"[1]\xEF\xBB\xBF", "[1]"},
      {std::string("{}\0", 3), "{}"},
      {"", ""},
      {"   ", ""},
      {"\xEF\xBB\xBF[]", ""},
      {"1.", ""},
      {"1.x", ""},
      {"1e", ""},
      {"-", ""},
      {"[1,", ""},
      {"[1,]x", ""},
      {"{\"a\"}", ""},
      {"\"abc", ""},
  };
  for (const Case& c : cases) {
    const Result<Value> parsed = parse_first(c.text);
    if (c.tree.empty()) {
      EXPECT_FALSE(parsed.ok()) << c.text;
    } else {
      ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
      EXPECT_EQ(render(parsed.value()), c.tree) << c.text;
    }
  }
}

}  // namespace
}  // namespace vltr::json
