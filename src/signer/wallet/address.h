#pragma once
// The 64-byte account address and every text form of it: the address text the module accepts ("Q" and
// 128 digits of either case), the checksum address it writes, and the lower-case form of keystores.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "signer/crypto/bytes.h"
#include "signer/wallet/descriptor.h"

namespace vltr {

constexpr std::size_t kAddressSize = 64;

struct Address {
  std::array<std::uint8_t, kAddressSize> bytes{};

  // The checksum address.
  std::string String() const;
  // Formatting by verb: v and s the checksum address, q it quoted, x and X the digits (with `sharp`
  // preceded by "Q"), d the bytes as decimal numbers; any other verb is reported inside the text.
  std::string Format(char verb, bool sharp = false) const;
  std::string MarshalText() const { return String(); }
  Status UnmarshalText(std::string_view text);
  // Only a JSON string is accepted, and its contents are read as by UnmarshalText.
  Status UnmarshalJSON(std::string_view json);

  bool operator==(const Address&) const = default;
};

// SHAKE-256 over the descriptor and the public key, first 64 bytes. The key's length is not checked.
Address UnsafeGetAddress(ByteView public_key, const Descriptor& descriptor);

// Exactly "Q" and 128 hexadecimal digits; nothing is trimmed and the letter case is not checked.
bool IsAddress(std::string_view text);
Result<Address> NewAddressFromString(std::string_view text);

// "Q" and the lower-case digits of the bytes, each letter upper-cased where the SHAKE-256 digest of
// the digit text has a nibble of 8 or more at its position.
std::string checksumAddressHex(ByteView bytes);

}  // namespace vltr
