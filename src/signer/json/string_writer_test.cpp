#include <gtest/gtest.h>

#include <random>
#include <string>

#include "signer/json/json.h"

namespace vltr::json {
namespace {

std::string written_as(std::string_view text) {
  std::string out = "prefix:";
  append_string(out, text);
  return out.substr(7);
}

TEST(JsonStringWriter, EscapesOnlyWhatJsonRequires) {
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"\"", R"("\"")"},
      {"\\", R"("\\")"},
      {"/", R"("/")"},
      {"\n\r\t", R"("\n\r\t")"},
      {"\b\f", R"("\u0008\u000c")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {" \x7f", "\" \x7f\""},
      {"<a href='x'>&amp;</a>", R"("<a href='x'>&amp;</a>")"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
      // Ill-formed bytes: one U+FFFD per maximal ill-formed subsequence. Expected texts as a web
      // page's TextDecoder gives them; the first is the example of the Unicode Standard (Table 3-8).
      {"a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
       "\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD" "d\""},
      {"\xE2\x82x", "\"\xEF\xBF\xBDx\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF0\x9F\x98", "\"\xEF\xBF\xBD\""},
      {"\xFF\"", "\"\xEF\xBF\xBD\\\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(written_as(c.text), c.written) << c.text;
}

// Whatever the bytes, the output is one valid JSON string of well-formed UTF-8, and the reader gives
// back exactly the input when that was well-formed UTF-8.
TEST(JsonStringWriter, OutputReadsBack) {
  std::mt19937 random(7);
  const std::string alphabet[] = {"a", "\"", "\\", "\n", std::string(1, '\0'), "\x1f", "\xC3\xA9", "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xC3", "\x80", "\xF4\x90", "\xFF"};
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int pieces = static_cast<int>(random() % 12);
    for (int j = 0; j < pieces; ++j) text += alphabet[random() % std::size(alphabet)];
    const std::string written = written_as(text);
    ASSERT_TRUE(is_utf8(written)) << text;
    const Result<Value> read = parse(written);
    ASSERT_TRUE(read.ok()) << written << ": " << read.error();
    if (is_utf8(text)) {
      EXPECT_EQ(read->text, text);
    }
  }
}

}  // namespace
}  // namespace vltr::json
