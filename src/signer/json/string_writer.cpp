/*
 * Appends a text to a buffer as one quoted JSON string, escaping what the grammar requires and
 * replacing ill-formed UTF-8.
 */
#include <string>

#include "base/utf8.h"
#include "signer/json/json.h"

namespace vltr::json {

void append_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      const Utf8Sequence sequence = utf8_sequence(text);
      // The length also covers a broken sequence, which is replaced once as a whole; the reader
      // replaces byte by byte.
      length = sequence.length;
      if (sequence.valid) {
        out.append(text.substr(0, length));
      } else {
        out.append(replacement_character);
      }
    }
    text.remove_prefix(length);
  }
  out += '"';
}

}  // namespace vltr::json
