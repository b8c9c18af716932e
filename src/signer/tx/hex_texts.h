#pragma once
// The error texts of the "0x" hex readers. They reach the page inside "E_TX_PARAMS" texts,
// so they are fixed to the letter.

#include <string_view>

namespace vltr::hexutil {

inline constexpr std::string_view kErrEmptyString = "empty hex string";
inline constexpr std::string_view kErrMissingPrefix = "hex string without 0x prefix";
inline constexpr std::string_view kErrSyntax = "invalid hex string";
inline constexpr std::string_view kErrOddLength = "hex string of odd length";
inline constexpr std::string_view kErrEmptyNumber = "hex string \"0x\"";
inline constexpr std::string_view kErrLeadingZero = "hex number with leading zero digits";
inline constexpr std::string_view kErrBig256Range = "hex number > 256 bits";

// "0x" or "0X" at the start.
inline bool has_0x_prefix(std::string_view text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace vltr::hexutil
