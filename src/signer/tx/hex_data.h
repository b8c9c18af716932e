#pragma once
// Hex data: "0x" or "0X", then two hexadecimal digits of either case per byte; "0x" alone is no bytes.
// The module writes it as "0x" and two lower-case digits per byte.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "signer/crypto/bytes.h"

namespace vltr::hexutil {

// Decode's tests without decoding, in Decode's order: the empty text, the prefix, a character that is not
// a hexadecimal digit (this wins over an odd count), an odd count. Allocates nothing, so a caller that
// bounds the byte count can check the text first and decode only what it accepts.
Status CheckData(std::string_view text);

// The number of bytes of a text that passed CheckData.
inline std::size_t DataSize(std::string_view text) {
  return (text.size() - 2) / 2;
}

// Allocates half the text's length: callers bound the text, or check it first with CheckData and DataSize.
Result<Bytes> Decode(std::string_view text);

std::string Encode(ByteView bytes);

}  // namespace vltr::hexutil
