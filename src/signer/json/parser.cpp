// The JSON reader: one pass over the text, iterative, with an explicit stack of open containers so that
// hostile nesting ends in an error rather than in stack exhaustion.

#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/utf8.h"
#include "signer/json/json.h"
#include "signer/json/number.h"

namespace vltr::json {

namespace {

// Narrower than std::isspace, which also takes vertical tab and form feed; JSON allows neither
// between tokens.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_high_surrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Holds a view, not a copy, so the text must outlive the parser. The reading methods share pos_ as
// their cursor: on success they leave it just past what they took, on failure at the place the
// error message should name.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<Value> read_value();
  std::size_t position() const { return pos_; }
  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }
  bool at_end() const { return pos_ >= text_.size(); }
  // The end of the input takes precedence over `what`, so a truncated text gives the same message
  // wherever it breaks off. Callers that already know they are at the end pass a text that is not
  // shown.
  Error failure(std::string_view what) const {
    if (at_end()) return error("json: unexpected end of input");
    return error("json: " + std::string(what) + " at offset " + std::to_string(pos_));
  }

 private:
  struct Open {
    Value container;
    std::string name;  // objects: the name of the member whose value is being read
  };

  Result<Value> read_scalar();
  Status read_string(std::string& out);
  Status read_escape(std::string& out);
  int read_hex4(std::size_t at) const;
  Status read_member_name(Open& open);
  bool read_literal(std::string_view word);

  std::string_view text_;
  std::size_t pos_ = 0;
};

// One value starting at the current position (after white space), leaving the position just past it.
Result<Value> Parser::read_value() {
  // The innermost container is at the back, and the size of the stack is the current nesting
  // depth.
  std::vector<Open> open;
  for (;;) {
    skip_space();
    if (at_end()) return failure("end of input");
    Value done;
    const char c = text_[pos_];
    if (c == '[' || c == '{') {
      // Tested before the push, so exactly max_depth containers may be open at once and the stack
      // cannot grow past that.
      if (open.size() >= max_depth) return failure("nesting deeper than " + std::to_string(max_depth));
      ++pos_;
      open.emplace_back();
      open.back().container.kind = c == '[' ? Kind::array : Kind::object;
      skip_space();
      const char close = c == '[' ? ']' : '}';
      // An empty container is recognised only here, right after its opening bracket. After a comma
      // a value or name is required, which is why "[1,]" fails at the bracket.
      if (pos_ < text_.size() && text_[pos_] == close) {
        ++pos_;
        done = std::move(open.back().container);
        open.pop_back();
      } else {
        if (c == '{') {
          // The name is read ahead of its value and waits in the stack entry until that value is
          // finished.
          if (Status s = read_member_name(open.back()); !s) return s.take_error();
        }
        continue;
      }
    } else {
      Result<Value> scalar = read_scalar();
      if (!scalar) return scalar.take_error();
      done = std::move(scalar).value();
    }

    // Hand the finished value to the containers it closes, up to one that expects another value.
    for (;;) {
      if (open.empty()) return done;
      // The reference stays valid because nothing is pushed in this loop, and after the pop below
      // it is not used again.
      Open& top = open.back();
      if (top.container.kind == Kind::array) {
        top.container.items.push_back(std::move(done));
      } else {
        // Members are appended without looking for an equal name, so repeated names are all kept
        // in order of appearance.
        top.container.members.push_back(Member{std::move(top.name), std::move(done)});
      }
      skip_space();
      if (at_end()) return failure("end of input");
      const char next = text_[pos_];
      const char close = top.container.kind == Kind::array ? ']' : '}';
      if (next == ',') {
        ++pos_;
        if (top.container.kind == Kind::object) {
          skip_space();
          if (Status s = read_member_name(top); !s) return s.take_error();
        }
        break;
      }
      if (next != close) return failure(close == ']' ? "expected ',' or ']'" : "expected ',' or '}'");
      ++pos_;
      // The closed container is now itself a finished value for the next one out. In "[[1]]" the 1
      // goes into the inner array, the first ']' hands that to the outer one, and the second
      // empties the stack and returns.
      done = std::move(top.container);
      open.pop_back();
    }
  }
}

// Needs pos_ on an existing byte that is not white space; that first byte selects the kind.
Result<Value> Parser::read_scalar() {
  const char c = text_[pos_];
  Value value;
  if (c == '"') {
    value.kind = Kind::string;
    if (Status s = read_string(value.text); !s) return s.take_error();
    return value;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    const std::size_t length = number_length(text_.substr(pos_));
    if (length == 0) return failure("invalid number");
    value.kind = Kind::number;
    // The literal is kept as written, so reading loses no digits and "1e999" is accepted; range
    // matters only when it is converted.
    value.text = std::string(text_.substr(pos_, length));
    pos_ += length;
    return value;
  }
  if (read_literal("true") || read_literal("false")) {
    value.kind = Kind::boolean;
    value.boolean = c == 't';
    return value;
  }
  // A fresh Value already stands for null.
  if (read_literal("null")) return value;
  return failure("invalid character");
}

// Near the end substr yields fewer characters, which then compare unequal. What follows the word
// is not examined: "truex" yields true and leaves the x to the caller.
bool Parser::read_literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) return false;
  pos_ += word.size();
  return true;
}

// The name of an object member, the white space around it and the colon after it.
Status Parser::read_member_name(Open& open) {
  if (at_end() || text_[pos_] != '"') return failure("expected a member name");
  // The name may have been moved out for the previous member, and read_string only appends.
  open.name.clear();
  if (Status s = read_string(open.name); !s) return s;
  skip_space();
  if (at_end() || text_[pos_] != ':') return failure("expected ':'");
  ++pos_;
  return {};
}

// A string literal from its opening quote, decoded into `out`.
Status Parser::read_string(std::string& out) {
  ++pos_;
  for (;;) {
    if (at_end()) return failure("end of input");
    // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass for a
    // control character.
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return {};
    }
    if (c < 0x20) return failure("control character in string");
    if (c == '\\') {
      if (Status s = read_escape(out); !s) return s;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++pos_;
    } else {
      const Utf8Sequence sequence = utf8_sequence(text_.substr(pos_));
      if (sequence.valid) {
        out.append(text_.substr(pos_, sequence.length));
        pos_ += sequence.length;
      } else {
        out.append(replacement_character);
        ++pos_;  // one replacement per byte, whatever the length of the broken sequence
      }
    }
  }
}

// An escape from its backslash.
Status Parser::read_escape(std::string& out) {
  if (pos_ + 1 >= text_.size()) {
    // Moving to the end makes failure() report the end of input instead of an offset.
    pos_ = text_.size();
    return failure("end of input");
  }
  ++pos_;
  const char kind = text_[pos_];
  const char* simple = nullptr;
  switch (kind) {
    case '"': simple = "\""; break;
    case '\\': simple = "\\"; break;
    case '/': simple = "/"; break;
    case 'b': simple = "\b"; break;
    case 'f': simple = "\f"; break;
    case 'n': simple = "\n"; break;
    case 'r': simple = "\r"; break;
    case 't': simple = "\t"; break;
    case 'u': break;
    default: return failure("invalid escape");
  }
  if (simple != nullptr) {
    out += simple;
    ++pos_;
    return {};
  }
  const int unit = read_hex4(pos_ + 1);
  if (unit < 0) return failure("invalid \\u escape");
  // Past the 'u' and its four digits.
  pos_ += 5;
  char32_t c = static_cast<char32_t>(unit);
  if (is_high_surrogate(c) && text_.substr(pos_, 2) == "\\u") {
    const int low = read_hex4(pos_ + 2);
    if (low >= 0 && is_low_surrogate(static_cast<char32_t>(low))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
      pos_ += 6;
    }
  }
  if (is_high_surrogate(c) || is_low_surrogate(c)) c = 0xFFFD;  // a surrogate without its partner
  append_utf8(out, c);
  return {};
}

// The value of the four hex digits at `at`, or -1.
int Parser::read_hex4(std::size_t at) const {
  // Tested first so that the loop never indexes past the text.
  if (at + 4 > text_.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = hex_value(text_[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

Result<Value> parse(std::string_view text) {
  Parser parser(text);
  Result<Value> value = parser.read_value();
  if (!value) return value;
  // Only white space may follow the value; this is what refuses "1 2" and "[1]]".
  parser.skip_space();
  if (!parser.at_end()) return error("json: data after the value at offset " + std::to_string(parser.position()));
  return value;
}

// Stops after one value and ignores the rest, so "0123" gives 0: the number ends where the grammar
// lets it end.
Result<Value> parse_first(std::string_view text) {
  Parser parser(text);
  return parser.read_value();
}

}  // namespace vltr::json
