/*
 * Addresses are derived from a key by hashing, written with a checksum carried in the letter case,
 * and read back from text. Both readers validate the whole text before they share one digit
 * decoder. Neither compares the letter case with the checksum, so lower-case text is read as well.
 */
#include "signer/wallet/address.h"

#include <cctype>

#include "signer/crypto/shake256.h"
#include "signer/json/json.h"

namespace vltr {
namespace {

// True for empty text, so callers check the length themselves.
bool all_hex_digits(std::string_view digits) {
  for (char c : digits) {
    if (hex_digit_value(c) < 0) return false;
  }
  return true;
}

// Needs 128 digits already checked: it tests neither the length nor a negative digit value.
Address decode_address_digits(std::string_view digits) {
  Address address;
  for (std::size_t i = 0; i < kAddressSize; ++i) {
    address.bytes[i] = static_cast<std::uint8_t>(hex_digit_value(digits[2 * i]) << 4 | hex_digit_value(digits[2 * i + 1]));
  }
  return address;
}

}  // namespace

// The descriptor is absorbed before the key; swapping the two would give a different address.
Address UnsafeGetAddress(ByteView public_key, const Descriptor& descriptor) {
  Shake256 xof;
  xof.absorb(descriptor.bytes);
  xof.absorb(public_key);
  Address address;
  xof.squeeze(address.bytes);
  return address;
}

// The size is tested first, so `text[0]` is not read from empty text.
bool IsAddress(std::string_view text) {
  return text.size() == 1 + 2 * kAddressSize && text[0] == 'Q' && all_hex_digits(text.substr(1));
}

Result<Address> NewAddressFromString(std::string_view text) {
  if (!IsAddress(text)) return error("invalid address");
  return decode_address_digits(text.substr(1));
}

std::string checksumAddressHex(ByteView bytes) {
  std::string digits = to_hex(bytes);
  std::array<std::uint8_t, 64> digest;
  shake256(digest, as_bytes(digits));
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Decimal digits sort below 'a' and have no case to change.
    if (digits[i] < 'a') continue;
    // Nibbles past the digest's 128 never occur for an address; such letters stay lower case.
    if (i / 2 >= digest.size()) break;
    // Digit i is paired with digest nibble i, high nibble first: digit 23 takes the low nibble of
    // digest byte 11.
    const int nibble = i % 2 == 0 ? digest[i / 2] >> 4 : digest[i / 2] & 0x0F;
    if (nibble >= 8) digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
  }
  return "Q" + digits;
}

std::string Address::String() const { return checksumAddressHex(bytes); }

// `sharp` affects only x and X; the checksum forms carry their "Q" regardless.
std::string Address::Format(char verb, bool sharp) const {
  const std::string prefix = sharp ? "Q" : "";
  switch (verb) {
    case 'v':
    case 's': return String();
    case 'q': return '"' + String() + '"';
    case 'x': return prefix + to_hex(bytes);
    case 'X': {
      std::string digits = to_hex(bytes);
      for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return prefix + digits;
    }
    case 'd': {
      std::string list = "[";
      for (std::size_t i = 0; i < bytes.size(); ++i) list += (i ? " " : "") + std::to_string(bytes[i]);
      return list + "]";
    }
    default: return std::string("%!") + verb + "(address=" + to_hex(bytes) + ")";
  }
}

// The order of the checks decides which error is reported. The address is assigned only after the
// last one, so a failure leaves it unchanged.
Status Address::UnmarshalText(std::string_view text) {
  if (text.empty() || text[0] != 'Q') return error("hex string without Q prefix");
  const std::string_view digits = text.substr(1);
  if (digits.size() % 2 != 0) return error("hex string of odd length");
  if (digits.size() != 2 * kAddressSize) {
    return error("hex string has length " + std::to_string(digits.size()) + ", want 128 for Address");
  }
  if (!all_hex_digits(digits)) return error("invalid hex string");
  *this = decode_address_digits(digits);
  return {};
}

Status Address::UnmarshalJSON(std::string_view json) {
  Result<json::Value> value = json::parse(json);
  if (!value) return value.take_error();
  if (value->kind != json::Kind::string) return error("json: an address must be a string");
  return UnmarshalText(value->text);
}

}  // namespace vltr
