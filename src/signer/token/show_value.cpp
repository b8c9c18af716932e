/*
 * Turns decoded ABI values into display text. showValue gives a top-level byte string its hex form
 * and a top-level text its quoted form, and sends other kinds to append_plain, which calls itself
 * for the elements of lists, arrays and records. The same text or byte string therefore looks
 * different inside a composite value. quote walks its input one character at a time and uses the
 * escape helpers for whatever should not appear as it is.
 */
#include "signer/token/show_value.h"

#include <string>
#include <type_traits>
#include <variant>

#include "signer/unicode/general_category.h"
#include "signer/unicode/utf8_char.h"

namespace vltr::token {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes the lowest `digits` hex digits, highest first, with leading zeros: 0x1B with 2 digits
// starts at shift 4 and gives "1b". Higher digits of a larger value would be lost, and more than 8
// digits would shift too far.
void append_hex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

// Marks and all kinds of numbers count as printable. Controls, format characters, private use and
// blanks other than U+0020 do not.
bool is_printable(char32_t c) {
  if (c == U' ') return true;
  const unicode::GeneralCategory category = unicode::general_category(c);
  return unicode::is_letter(category) || unicode::is_mark(category) || unicode::is_number(category) ||
         unicode::is_punctuation(category) || unicode::is_symbol(category);
}

const char* control_escape(char32_t c) {
  switch (c) {
    case U'\a': return "\\a";
    case U'\b': return "\\b";
    case U'\f': return "\\f";
    case U'\n': return "\\n";
    case U'\r': return "\\r";
    case U'\t': return "\\t";
    case U'\v': return "\\v";
    default: return nullptr;
  }
}

void append_escaped(std::string& out, char32_t c) {
  if (const char* escape = control_escape(c)) {
    out += escape;
  } else if (c < 0x80) {
    out += "\\x";
    append_hex(out, c, 2);
  } else if (c <= 0xFFFF) {
    out += "\\u";
    append_hex(out, c, 4);
  } else {
    out += "\\U";
    append_hex(out, c, 8);
  }
}

std::string decimal(const abi::BigInt& value) {
  std::string digits = value.magnitude.to_decimal();
  // A zero with the negative flag set is shown as "0", not "-0".
  return value.negative && !value.magnitude.is_zero() ? "-" + digits : digits;
}

void append_byte_numbers(std::string& out, ByteView bytes) {
  out += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += std::to_string(bytes[i]);
  }
  out += ']';
}

// The plain form, used for every value that has no display form of its own and for the elements of
// composite values.
void append_plain(std::string& out, const abi::Value& value);

void append_elements(std::string& out, const std::vector<abi::Value>& items, char open, char close) {
  out += open;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ' ';
    append_plain(out, items[i]);
  }
  out += close;
}

void append_plain(std::string& out, const abi::Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // bool must be tested before the integral types, since it is one of them and would
        // otherwise show as 1 or 0.
        if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_integral_v<T>) {
          // to_string treats 8-bit integers as numbers, so -5 gives "-5" and not a character.
          out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, abi::BigInt>) {
          out += decimal(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          // Raw, with neither quotes nor escapes: only a text at the top level goes through quote.
          out += v;
        } else if constexpr (std::is_same_v<T, Address>) {
          out += v.String();
        } else if constexpr (std::is_same_v<T, abi::FixedBytes>) {
          append_byte_numbers(out, v.bytes);
        } else if constexpr (std::is_same_v<T, Bytes> || std::is_same_v<T, abi::FunctionRef>) {
          // Byte strings inside a composite value appear as decimal numbers, so the bytes 1 and 2
          // give [1 2] and not 0x0102.
          append_byte_numbers(out, ByteView(v.data(), v.size()));
        } else if constexpr (std::is_same_v<T, abi::List> || std::is_same_v<T, abi::Array>) {
          append_elements(out, v.items, '[', ']');
        } else {
          // Stops the build if the variant gains a type that no branch above handles.
          static_assert(std::is_same_v<T, abi::Record>);
          out += '{';
          for (std::size_t i = 0; i < v.fields.size(); ++i) {
            if (i > 0) out += ' ';
            append_plain(out, v.fields[i].value);
          }
          out += '}';
        }
      },
      value.v);
}

}  // namespace

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Utf8Char next = unicode::first_char(text.substr(at));
    // Judged by the valid flag and not by U+FFFD, because that character may also be well-formed
    // input, which is then copied. A 3-byte sequence cut short, E2 82, becomes \xe2\x82.
    if (!next.valid) {
      for (std::size_t i = 0; i < next.length; ++i) {
        out += "\\x";
        append_hex(out, static_cast<unsigned char>(text[at + i]), 2);
      }
    } else if (next.c == U'"' || next.c == U'\\') {
      out += '\\';
      out += static_cast<char>(next.c);
    } else if (is_printable(next.c)) {
      out.append(text.substr(at, next.length));
    } else {
      append_escaped(out, next.c);
    }
    at += next.length;
  }
  out += '"';
  return out;
}

std::string showValue(const abi::Value& value) {
  switch (value.kind()) {
    // Only variable-length byte strings take this form; fixed-length ones fall to the default and
    // show as [1 2 255].
    case abi::ValueKind::Bytes: return "0x" + to_hex(std::get<Bytes>(value.v));
    case abi::ValueKind::String: return quote(std::get<std::string>(value.v));
    default: {
      std::string out;
      append_plain(out, value);
      return out;
    }
  }
}

}  // namespace vltr::token
