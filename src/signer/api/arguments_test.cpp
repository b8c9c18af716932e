/*
 * Feeds argument arrays as wire JSON to Arguments::FromJson and checks what the typed readers make
 * of them. A JSON string stands for itself, null for null, and other kinds arrive as an object
 * with a single tag. The same element can then be asked for its text, its truthiness, whether it
 * is a page string, or its transaction request fields. Most failures are compared by exact error
 * text, so rewording an error breaks these tests.
 */
#include "signer/api/arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr::api {
namespace {

// For JSON that must parse: a failure is recorded by EXPECT_TRUE but does not stop the helper,
// which goes on to take the value.
Arguments read(std::string_view json) {
  Result<Arguments> arguments = Arguments::FromJson(json);
  EXPECT_TRUE(arguments.ok()) << arguments.error();
  return std::move(arguments).value();
}

TEST(Arguments, EachKindReadsAsItsTextAndItsTruthiness) {
  struct Case {
    const char* element;
    const char* text;
    bool truthy;
  };
  // Text alone does not identify a kind: the string "<undefined>" and the undefined tag give the
  // same text but opposite truthiness. Likewise the string "0" is true, while the number 0 is
  // false.
  const Case cases[] = {
      {R"("")", "", false},
      {R"("0")", "0", true},
      {R"("<undefined>")", "<undefined>", true},
      {R"("p\u00e4ss")", "p\xC3\xA4ss", true},
      {R"({"undefined":true})", "<undefined>", false},
      {"null", "<null>", false},
      {R"({"boolean":true})", "<boolean: true>", true},
      {R"({"boolean":false})", "<boolean: false>", false},
      {R"({"number":"5"})", "<number: 5>", true},
      {R"({"number":"1.5"})", "<number: 1.5>", true},
      {R"({"number":"0"})", "<number: 0>", false},
      {R"({"number":"NaN"})", "<number: NaN>", false},
      {R"({"number":"-1"})", "<number: -1>", true},
      {R"({"symbol":true})", "<symbol>", true},
      {R"({"object":true})", "<object>", true},
      {R"({"function":true})", "<function>", true},
  };
  for (const Case& c : cases) {
    // The brackets make the element a one-item array, which is why the readers below use index 0.
    const Arguments arguments = read(std::string("[") + c.element + "]");
    ASSERT_EQ(arguments.count(), 1u) << c.element;
    Result<std::string_view> text = arguments.Text(0);
    ASSERT_TRUE(text.ok()) << c.element;
    EXPECT_EQ(*text, c.text) << c.element;
    Result<bool> flag = arguments.Flag(0);
    ASSERT_TRUE(flag.ok()) << c.element;
    EXPECT_EQ(*flag, c.truthy) << c.element;
  }
}

// A bigint tag parses without complaint; the error appears only when a reader asks for the
// element.
TEST(Arguments, BigIntegerIsBadTypeAsTextAndAsFlag) {
  const Arguments arguments = read(R"([{"bigint":true}])");
  EXPECT_EQ(arguments.Text(0).error(), "bad type");
  EXPECT_EQ(arguments.Flag(0).error(), "bad type");
}

TEST(Arguments, MissingArgumentGivesTheOutOfRangeText) {
  const Arguments none = read("[]");
  EXPECT_EQ(none.Text(0).error(), "runtime error: index out of range [0] with length 0");
  const Arguments one = read(R"(["x"])");
  // With one argument, index 1 is the first past the end; the text carries both the index asked
  // for and the count.
  EXPECT_EQ(one.Text(1).error(), "runtime error: index out of range [1] with length 1");
  EXPECT_EQ(one.Flag(3).error(), "runtime error: index out of range [3] with length 1");
  EXPECT_EQ(one.Request(1).error(), "runtime error: index out of range [1] with length 1");
}

TEST(Arguments, OnlyAStringIsAPageString) {
  // The first element is a string whose characters happen to look like JSON, and it still counts
  // as a string. Index 3 is past the end and gives false rather than an error.
  const Arguments arguments = read(R"(["[]", {"object":true}, null])");
  EXPECT_TRUE(arguments.IsPageString(0));
  EXPECT_FALSE(arguments.IsPageString(1));
  EXPECT_FALSE(arguments.IsPageString(2));
  EXPECT_FALSE(arguments.IsPageString(3));
}

TEST(Arguments, RequestFieldsComeFromTheTagOfAnObjectOrFunction) {
  const Arguments arguments =
      read(R"([{"object":{"to":" Qab","nonce":{"bigint":true},"gas":null}}, {"function":{"value":"0x1"}}])");
  Result<TxRequest> request = arguments.Request(0);
  ASSERT_TRUE(request.ok()) << request.error();
  EXPECT_EQ(request->to.kind, RequestField::Kind::text);
  // The leading space survives, so trimming is not done while the request is read.
  EXPECT_EQ(request->to.text, " Qab");
  EXPECT_EQ(request->nonce.kind, RequestField::Kind::big_integer);
  EXPECT_EQ(request->gas.kind, RequestField::Kind::null);
  // The object has no "value" member, which reads as undefined and stays distinct from the
  // explicit null of "gas".
  EXPECT_EQ(request->value.kind, RequestField::Kind::undefined);
  Result<TxRequest> from_function = arguments.Request(1);
  ASSERT_TRUE(from_function.ok());
  EXPECT_EQ(from_function->value.text, "0x1");
}

TEST(Arguments, AValueWithoutPropertiesAbortsAsARequest) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(["Q"])", "invalid request: string"},
      {"[null]", "invalid request: null"},
      {R"([{"undefined":true}])", "invalid request: undefined"},
      {R"([{"number":"5"}])", "invalid request: number"},
      {R"([{"bigint":true}])", "invalid request: bigint"},
  };
  for (const auto& [json, text] : cases) EXPECT_EQ(read(json).Request(0).error(), text) << json;
}

TEST(Arguments, MalformedWireIsRefused) {
  // Bare numbers, booleans and nested arrays are not wire elements. A tag also needs the right
  // payload, such as a quoted "5" for a number, and an element may not carry two tags.
  const char* cases[] = {
      "",
      "{}",
      "[1]",
      "[true]",
      R"([{"bigint":false}])",
      R"([{"number":5}])",
      R"([{"object":1}])",
      R"([{"symbol":true,"object":true}])",
      R"([{"undefined":null}])",
      "[[]]",
  };
  for (const char* json : cases) {
    Result<Arguments> arguments = Arguments::FromJson(json);
    ASSERT_FALSE(arguments.ok()) << json;
    EXPECT_TRUE(arguments.error().starts_with("arguments: ")) << json;
  }
}

TEST(Arguments, SizeIsBounded) {
  // The two brackets and two quotes take 4 bytes, so the filler brings the text to exactly
  // kMaxArgumentsBytes. The extra "a" goes inside the quotes, leaving valid JSON that is one byte
  // too long.
  std::string at_limit = "[\"" + std::string(kMaxArgumentsBytes - 4, 'a') + "\"]";
  EXPECT_TRUE(Arguments::FromJson(at_limit).ok());
  at_limit.insert(2, "a");
  EXPECT_EQ(Arguments::FromJson(at_limit).error(), kErrArgumentsTooLarge);
}

TEST(Arguments, TextViewsSurviveAMove) {
  // Short strings commonly keep their characters inside the string object, so a view stored before
  // a move could point into the old object. The longer text covers heap storage.
  Result<Arguments> arguments = Arguments::FromJson(R"(["short", "a text long enough to live on the heap"])");
  ASSERT_TRUE(arguments.ok());
  const Arguments moved = std::move(arguments).value();
  EXPECT_EQ(*moved.Text(0), "short");
  EXPECT_EQ(*moved.Text(1), "a text long enough to live on the heap");
}

}  // namespace
}  // namespace vltr::api
