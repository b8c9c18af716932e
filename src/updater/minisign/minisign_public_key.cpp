/*
 * Reads a published key by undoing two layers of Base64: the outer one yields the file, the inner
 * one its key line. The comment line must not be empty, but its wording is not checked.
 */
#include "updater/minisign/minisign_public_key.h"

#include <algorithm>
#include <string>

#include "updater/minisign/base64.h"

namespace vltr::updater {

Result<MinisignPublicKey> read_minisign_public_key(std::string_view text) {
  const auto file = decode_base64(text);
  if (!file) return error("update key: not Base64");
  const auto newline = file->find('\n');
  if (newline == std::string::npos || newline == 0) return error("update key: no comment line");
  std::string_view key_line = std::string_view(*file).substr(newline + 1);
  // Only one line feed is removed; another would make the inner decoding fail.
  if (key_line.ends_with('\n')) key_line.remove_suffix(1);
  const auto decoded = decode_base64(key_line);
  // 2 + 8 + 32 = 42 bytes.
  if (!decoded || decoded->size() != 42 || !decoded->starts_with("Ed"))
    return error("update key: not an Ed25519 public key");
  MinisignPublicKey key;
  std::copy_n(decoded->begin() + 2, 8, key.key_id.begin());
  std::copy_n(decoded->begin() + 10, 32, key.key.begin());
  return key;
}

}  // namespace vltr::updater
