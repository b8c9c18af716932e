/*
 * Reads hex quantities into a Uint256 and writes integers back in their shortest form. The Uint256
 * overload of EncodeBig hands its big-endian bytes to the general one, which strips the zeros.
 */
#include "signer/tx/hex_quantity.h"

#include "signer/tx/hex_texts.h"

namespace vltr::hexutil {

Result<Uint256> DecodeBig(std::string_view text) {
  if (text.empty()) return error(std::string(kErrEmptyString));
  if (!has_0x_prefix(text)) return error(std::string(kErrMissingPrefix));
  const std::string_view digits = text.substr(2);
  if (digits.empty()) return error(std::string(kErrEmptyNumber));
  // The length condition lets "0x0" through.
  if (digits.size() > 1 && digits[0] == '0') return error(std::string(kErrLeadingZero));
  if (digits.size() > Uint256::kMaxHexDigits) return error(std::string(kErrBig256Range));
  std::optional<Uint256> value = Uint256::FromHexDigits(digits);
  if (!value) return error(std::string(kErrSyntax));
  return *value;
}

std::string EncodeBig(const Uint256& value) {
  return EncodeBig(value.BigEndian());
}

std::string EncodeBig(ByteView magnitude, bool negative) {
  const std::string digits = to_hex(magnitude);
  const std::size_t first = digits.find_first_not_of('0');
  // Empty and all-zero magnitudes end here, before the sign is looked at, so zero is never "-0x0".
  if (first == std::string::npos) return "0x0";
  // Bytes 00 0F A0 become "000fa0", first is 3, and the result is "0xfa0".
  return (negative ? "-0x" : "0x") + digits.substr(first);
}

}  // namespace vltr::hexutil
