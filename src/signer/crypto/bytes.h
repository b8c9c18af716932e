#pragma once
// Plain byte strings and their hexadecimal text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vltr {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Lower-case hexadecimal, two digits per byte, high digit first.
std::string to_hex(ByteView bytes);

// The value of one hexadecimal digit (either case), or -1.
int hex_digit_value(char c);

// Strict decoding of an even number of digits of either case; the error says what was wrong.
Result<Bytes> decode_hex(std::string_view text);

}  // namespace vltr
