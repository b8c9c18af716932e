#pragma once
// The keystore, version 1: the wallet's extended seed sealed with AES-256-GCM under a key that Argon2id
// derives from the password. `EncryptKey` writes the compact text; `DecryptKey` reads one back.

#include <string>

#include "base/wipe.h"
#include "signer/crypto/bytes.h"
#include "signer/keystore/keystore_json.h"

namespace vltr {

Result<std::string> EncryptKey(const Key& key, ByteView password, std::uint32_t t, std::uint32_t m, std::uint8_t p);
Result<CryptoJSON> EncryptDataV1(ByteView plaintext, ByteView password, std::uint32_t t, std::uint32_t m,
                                 std::uint8_t p);

Result<Key> DecryptKey(std::string_view keystore, ByteView password);
// The plaintext and the 16 id bytes.
Result<std::pair<SecretBytes, Uuid>> decryptKeyV1(const encryptedKeyJSONV1& keystore, ByteView password);
Result<SecretBytes> DecryptDataV1(const CryptoJSON& crypto, ByteView password);

}  // namespace vltr
