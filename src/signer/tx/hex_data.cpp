/*
 * Converts between byte strings and "0x" hex text. Decode runs CheckData first and passes its
 * error on, so both refuse the same texts with the same message.
 */
#include "signer/tx/hex_data.h"

#include "signer/tx/hex_texts.h"

namespace vltr::hexutil {

Status CheckData(std::string_view text) {
  if (text.empty()) return error(std::string(kErrEmptyString));
  if (!has_0x_prefix(text)) return error(std::string(kErrMissingPrefix));
  // The prefix test has ensured two characters, so substr cannot throw.
  const std::string_view digits = text.substr(2);
  for (char c : digits) {
    if (hex_digit_value(c) < 0) return error(std::string(kErrSyntax));
  }
  if (digits.size() % 2 != 0) return error(std::string(kErrOddLength));
  return {};
}

Result<Bytes> Decode(std::string_view text) {
  if (Status checked = CheckData(text); !checked) return checked.take_error();
  Result<Bytes> bytes = decode_hex(text.substr(2));
  if (!bytes) return error(std::string(kErrSyntax));  // not reached: the digits were checked
  return bytes;
}

std::string Encode(ByteView bytes) {
  return "0x" + to_hex(bytes);
}

}  // namespace vltr::hexutil
