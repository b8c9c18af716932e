#pragma once
// The update verification key as the manifest carries it: Base64 of the two-line minisign public-key
// file (a comment line, then the Base64 of "Ed", the 8-byte key id and the 32-byte key).

#include <string_view>

#include "base/result.h"

namespace vltr::shell {

// Success when the text is such a key; otherwise an error text saying what is wrong with it.
Status check_minisign_public_key(std::string_view text);

}  // namespace vltr::shell
