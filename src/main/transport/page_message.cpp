#include "main/transport/page_message.h"

#include <cstring>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/utf8.h"

namespace vltr::shell {

namespace {

using Argument = CommandArguments::Argument;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A cursor over the message that reads JSON by RFC 8259, strictly. Every reading step returns false at
// the first byte that does not fit; the message is then refused whole.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skip_space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }
  bool at_end() const { return pos_ == text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  // A string, decoded into out when out is not null.
  bool string(WipedChars* out) {
    if (!take('"')) return false;
    while (!at_end()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        if (out) out->push_back(c);
        continue;
      }
      if (at_end()) return false;
      const char escape = text_[pos_++];
      const char* simple = std::strchr("\"\\/bfnrt", escape);
      if (simple != nullptr && escape != '\0') {
        if (out) out->push_back("\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"]);
      } else if (escape == 'u') {
        char32_t c32 = 0;
        if (!code_point(c32)) return false;
        if (out) append_utf8(*out, c32);
      } else {
        return false;
      }
    }
    return false;
  }

  // A literal, number or string, or an array or object nesting at most until MAX_PAGE_MESSAGE_DEPTH when
  // its own depth is depth. Read with a list of the open containers, never by recursion.
  bool skip_value(int depth) {
    std::vector<char> open;  // the closing bracket of each open container
    for (;;) {
      skip_space();
      if (peek() == '{' || peek() == '[') {
        if (depth + static_cast<int>(open.size()) > MAX_PAGE_MESSAGE_DEPTH) return false;
        open.push_back(peek() == '{' ? '}' : ']');
        ++pos_;
        skip_space();
        if (!take(open.back())) {
          if (open.back() == '}' && !member_name(nullptr)) return false;
          continue;  // to the first item or member value
        }
        open.pop_back();
      } else if (!scalar()) {
        return false;
      }
      // After a value: the next item or member, or the end of containers.
      for (;;) {
        if (open.empty()) return true;
        skip_space();
        if (take(',')) {
          if (open.back() == '}' && !member_name(nullptr)) return false;
          break;
        }
        if (!take(open.back())) return false;
        open.pop_back();
      }
    }
  }

  // A member's name and the colon after it; the name is decoded into out when out is not null.
  bool member_name(WipedChars* out) {
    skip_space();
    if (!string(out)) return false;
    skip_space();
    return take(':');
  }

  // The rest of an object after a member: true with more to come (a comma), false at its end (the
  // closing brace) or when something else follows, which sets failed.
  bool more_members(bool& failed) {
    skip_space();
    if (take(',')) return true;
    failed = !take('}');
    return false;
  }

  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

 private:
  bool scalar() {
    if (peek() == '"') return string(nullptr);
    if (peek() == '-' || is_digit(peek())) return number();
    return literal("true") || literal("false") || literal("null");
  }

  bool digits() {
    if (!is_digit(peek())) return false;
    while (is_digit(peek())) ++pos_;
    return true;
  }

  bool number() {
    take('-');
    if (!take('0') && !digits()) return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  bool hex4(char32_t& value) {
    if (text_.size() - pos_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_value(text_[pos_++]);
      if (digit < 0) return false;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  // The character of a \u escape (its "\u" read), a pair of surrogate escapes taken together. A surrogate
  // without its other half stands for no character and refuses the message.
  bool code_point(char32_t& c) {
    if (!hex4(c)) return false;
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c < 0xD800 || c > 0xDBFF) return true;
    char32_t low = 0;
    if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool named(const WipedChars& name, std::string_view expected) {
  return std::string_view(name.data(), name.size()) == expected;
}

// The members of the arguments object, its "{" read; each value a string, null or anything else.
std::optional<std::vector<Argument>> read_arguments(Reader& reader) {
  std::vector<Argument> arguments;
  reader.skip_space();
  if (reader.take('}')) return arguments;
  bool failed = false;
  do {
    Argument argument;
    if (!reader.member_name(&argument.name)) return std::nullopt;
    reader.skip_space();
    if (reader.peek() == '"') {
      argument.kind = Argument::Kind::text;
      if (!reader.string(&argument.text)) return std::nullopt;
    } else if (reader.literal("null")) {
      argument.kind = Argument::Kind::null;
    } else if (!reader.skip_value(3)) {
      return std::nullopt;
    }
    arguments.push_back(std::move(argument));
  } while (reader.more_members(failed));
  if (failed) return std::nullopt;
  return arguments;
}

}  // namespace

std::optional<PageMessage> read_page_message(std::string_view text) {
  if (text.size() > MAX_PAGE_MESSAGE_BYTES || !vltr::is_utf8(text)) return std::nullopt;
  Reader reader(text);
  reader.skip_space();
  if (!reader.take('{')) return std::nullopt;
  std::optional<WipedChars> command;                              // the last "cmd" when it is a string
  std::optional<std::vector<Argument>> arguments(std::in_place);  // the last "args"; nothing: not an object
  reader.skip_space();
  if (!reader.take('}')) {
    bool failed = false;
    do {
      WipedChars name;
      if (!reader.member_name(&name)) return std::nullopt;
      reader.skip_space();
      if (named(name, "cmd") && reader.peek() == '"') {
        command.emplace();
        if (!reader.string(&*command)) return std::nullopt;
      } else if (named(name, "args") && reader.take('{')) {
        arguments = read_arguments(reader);
        if (!arguments) return std::nullopt;
      } else if (named(name, "args") && reader.literal("null")) {
        arguments.emplace();
      } else {
        if (!reader.skip_value(2)) return std::nullopt;
        if (named(name, "cmd")) command.reset();
        if (named(name, "args")) arguments.reset();
      }
    } while (reader.more_members(failed));
    if (failed) return std::nullopt;
  }
  reader.skip_space();
  if (!reader.at_end() || !command || !arguments) return std::nullopt;
  std::string name(command->begin(), command->end());
  return PageMessage{name, CommandArguments(name, std::move(*arguments))};
}

WipedChars take_engine_copy(char* engine_copy, void (*release)(void*)) {
  WipedChars text;
  if (engine_copy == nullptr) return text;
  const std::size_t size = std::strlen(engine_copy);
  if (size <= MAX_PAGE_MESSAGE_BYTES) text.assign(engine_copy, engine_copy + size);
  secure_wipe(engine_copy, size);
  release(engine_copy);
  return text;
}

}  // namespace vltr::shell
