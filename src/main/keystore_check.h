#pragma once
// The shell's acceptance check of a keystore text. The shell never decrypts a keystore; before it
// loads, saves or backs one up it makes sure the text is one JSON object with a "crypto" object and an
// address, and names the wallet by that address.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vltr::shell {

inline constexpr std::size_t MAX_KEYSTORE_BYTES = 65536;

// The normalised address (128 lower-case hexadecimal digits, no "Q") of an acceptable keystore text;
// otherwise the error "E_KS_TOO_BIG" (longer than MAX_KEYSTORE_BYTES) or "E_KS_INVALID".
Result<std::string> check_keystore_json(std::string_view text);

}  // namespace vltr::shell
