/*
 * Decides in three steps whether data belongs to a signature, and the first step that fails ends
 * the check: equal key ids, the Ed25519 signature over the data or its hash, then the global
 * signature. The trusted comment may be relied on only after success.
 */
#include "updater/minisign/minisign_verify.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>

namespace vltr::updater {
namespace {

const unsigned char* bytes_of(std::string_view data) {
  return reinterpret_cast<const unsigned char*>(data.data());
}

// High half first, in array order: 0x1F gives "1F".
std::string hex(const std::array<std::uint8_t, 8>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out;
}

}  // namespace

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data) {
  if (sodium_init() < 0) return error("signature: libsodium cannot start");
  // Comparing the ids first lets the error name both keys instead of reporting a plain mismatch.
  if (signature.key_id != key.key_id)
    return error("signature: made with key " + hex(signature.key_id) + ", not with the update key " + hex(key.key_id));

  // Declared outside the branch because signed_bytes points into it until the signature is
  // checked.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  std::string_view signed_bytes = data;
  if (signature.signed_data == SignedData::prehashed) {
    crypto_generichash(hash.data(), hash.size(), bytes_of(data), data.size(), nullptr, 0);
    signed_bytes = std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size());
  }
  if (crypto_sign_verify_detached(signature.signature.data(), bytes_of(signed_bytes), signed_bytes.size(),
                                  key.key.data()) != 0)
    return error("signature: the package does not match its signature");

  // Copied by iterators, so zero bytes in the signature are kept and the comment starts at offset
  // 64.
  std::string global_message(signature.signature.begin(), signature.signature.end());
  global_message += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(), bytes_of(global_message), global_message.size(),
                                  key.key.data()) != 0)
    return error("signature: the trusted comment does not match its signature");
  return {};
}

}  // namespace vltr::updater
