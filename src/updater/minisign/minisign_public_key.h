#pragma once
// The update verification key as it is published: Base64 of the two-line minisign public-key file (a
// comment line, then the Base64 of "Ed", the 8-byte key id and the 32-byte Ed25519 key).

#include <array>
#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace vltr::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The key, or an error text that begins "update key: " and says what is wrong with the text.
Result<MinisignPublicKey> read_minisign_public_key(std::string_view text);

}  // namespace vltr::updater
