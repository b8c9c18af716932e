#pragma once
// Display texts of decoded contract values, for describing a call to the user.

#include <string>
#include <string_view>

#include "signer/abi/value.h"

namespace vltr::token {

// Byte strings as "0x" hex, integers in decimal, addresses as checksum addresses, texts quoted; other
// values in the plain form: [elements separated by blanks], {tuple fields}, true/false.
std::string showValue(const abi::Value& value);

// `text` as a double-quoted literal: quotes and backslashes escaped, the usual control characters as
// \a \b \f \n \r \t \v, printable characters as they are, any other character as \xHH, \uHHHH or
// \UHHHHHHHH, and each byte that is not well-formed UTF-8 as \xHH.
std::string quote(std::string_view text);

}  // namespace vltr::token
