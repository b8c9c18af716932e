#include "signer/mnemonic/hex_seed.h"

#include <cstdint>

#include "signer/crypto/bytes.h"

namespace vltr {

SecretBytes FromHex(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);

  SecretBytes bytes;
  bytes.reserve((text.size() + 1) / 2);
  // The digits are read in place, never copied: an odd count makes the first pair a virtual "0" and
  // the first digit.
  std::size_t i = 0;
  if (text.size() % 2 != 0) {
    const int low = hex_digit_value(text[0]);
    if (low < 0) return bytes;
    bytes.push_back(static_cast<std::uint8_t>(low));
    i = 1;
  }
  for (; i < text.size(); i += 2) {
    const int high = hex_digit_value(text[i]);
    const int low = hex_digit_value(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

Result<Wallet> RestoreFromSeedHex(std::string_view hex_seed) { return RestoreFromSeedBytes(FromHex(hex_seed)); }

}  // namespace vltr
