#pragma once
// The keystore text, version 1, as structures that mirror it, and the in-memory `Key` it carries.

#include <cstdint>
#include <map>
#include <string>

#include "signer/crypto/uuid.h"
#include "signer/json/value.h"
#include "signer/wallet/wallet.h"

namespace vltr {

struct cipherparamsJSON {
  std::string IV;  // "iv"
};

struct CryptoJSON {
  std::string Cipher;                          // "cipher"
  std::string CipherText;                      // "ciphertext"
  cipherparamsJSON CipherParams;               // "cipherparams"
  std::string KDF;                             // "kdf"
  std::map<std::string, json::Value> KDFParams;  // "kdfparams": names in sorted order when written
};

struct encryptedKeyJSONV1 {
  std::string Address;  // "address"
  CryptoJSON Crypto;    // "crypto"
  std::string Id;       // "id"
  std::int64_t Version = 0;  // "version"
};

struct Key {
  Uuid Id;
  vltr::Address Address;
  vltr::Wallet Wallet;
};

// The keystore's two Argon2id settings; an export takes the strong one when asked to.
struct KdfSetting {
  std::uint32_t t;
  std::uint32_t m;
  std::uint8_t p;
};
inline constexpr KdfSetting kStrongKdf{8, 262144, 1};
inline constexpr KdfSetting kStandardKdf{4, 65536, 1};

}  // namespace vltr
