/*
 * Makes version 4 UUIDs from random_fill, prints them and reads them back from text. Parsing first
 * reduces the accepted forms to 32 hex digits, which one decoding step turns into the 16 bytes.
 * Text lengths are settled before characters are indexed, and failures come back as errors in the
 * Result. Input quoted in an error is escaped first, so it stays printable ASCII.
 */
#include "signer/crypto/uuid.h"

#include <algorithm>

#include "base/ascii.h"
#include "signer/crypto/bytes.h"
#include "signer/crypto/random.h"

namespace vltr {

Result<Uuid> new_uuid_v4() {
  Uuid uuid;
  if (Status filled = random_fill(uuid); !filled) return filled.take_error();
  // The low nibble stays random: 0xC7 becomes 0x47. In byte 8 the low six bits stay, so 0xC7
  // becomes 0x87.
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40);  // version 4
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);  // RFC variant
  return uuid;
}

std::string uuid_text(const Uuid& uuid) {
  const std::string hex = to_hex(uuid);
  // Two digits a byte, so the groups hold 4, 2, 2, 2 and 6 bytes.
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
         hex.substr(20);
}

namespace {

// A double-quoted rendering of a text fragment that may hold any bytes, for error texts.
std::string quoted(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 0x0F];
    }
  }
  return out + '"';
}

}  // namespace

Result<Uuid> parse_uuid(std::string_view text) {
  std::string digits;
  switch (text.size()) {
    case 32: digits = text; break;
    case 36: break;
    case 38: text = text.substr(1, 36); break;
    case 45:
      if (!equal_ignoring_ascii_case(text.substr(0, 9), "urn:uuid:")) {
        return error("invalid urn prefix: " + quoted(text.substr(0, 9)));
      }
      text = text.substr(9);
      break;
    default: return error("invalid UUID length: " + std::to_string(text.size()));
  }
  // Empty digits mean a hyphenated form. The switch has cut it to exactly 36 characters (38 - 2 or
  // 45 - 9), so the fixed indexes below are in range.
  if (digits.empty()) {
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return error("invalid UUID format");
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i != 8 && i != 13 && i != 18 && i != 23) digits += text[i];
    }
  }
  // Either path leaves 32 characters, so a successful decode yields 16 bytes and the copy fills
  // the array exactly.
  Result<Bytes> bytes = decode_hex(digits);
  if (!bytes) return error("invalid UUID format");
  Uuid uuid;
  std::copy(bytes->begin(), bytes->end(), uuid.begin());
  return uuid;
}

}  // namespace vltr
