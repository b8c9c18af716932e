#pragma once
// The short form by which the shell's dialogs name a wallet.

#include <string>
#include <string_view>

namespace vltr::shell {

// "Q", the first 10 bytes of a normalised address, "…" (U+2026) and its last 8 bytes: 22 bytes for a
// normalised address, the only input callers pass. An input shorter than 18 bytes gives its first (up
// to 10) and last (up to 8) bytes, overlapping; nothing outside it is read.
std::string short_address(std::string_view normalised);

}  // namespace vltr::shell
