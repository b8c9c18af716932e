/*
 * Opens a keystore text. DecryptKey parses it, fills the fields, checks the version and passes
 * them to decryptKeyV1, which reads the id and calls DecryptDataV1 for the seed; the wallet is
 * then restored from that seed. The id, cipher name and hex are checked ahead of the costly key
 * derivation.
 */
#include "signer/json/json.h"
#include "signer/keystore/gcm.h"
#include "signer/keystore/kdf.h"
#include "signer/keystore/keystore.h"
#include "signer/keystore/keystore_fields.h"
#include "signer/keystore/keystore_texts.h"

namespace vltr {

Result<SecretBytes> DecryptDataV1(const CryptoJSON& crypto, ByteView password) {
  if (crypto.Cipher != "aes-256-gcm") return error("cipher not supported: " + crypto.Cipher);
  Result<Bytes> nonce = decode_hex(crypto.CipherParams.IV);
  if (!nonce) return nonce.take_error();
  Result<Bytes> sealed = decode_hex(crypto.CipherText);
  if (!sealed) return sealed.take_error();
  Result<SecretBytes> key = getKDFKey(crypto, password);
  if (!key) return key.take_error();
  Result<SecretBytes> plaintext = DecryptGCM(key.value(), nonce.value(), sealed.value(), {});
  // The reason from DecryptGCM is dropped: a nonce of 11 bytes reads the same as a wrong password.
  if (!plaintext) return error(kDecryptFailed);
  return plaintext;
}

Result<std::pair<SecretBytes, Uuid>> decryptKeyV1(const encryptedKeyJSONV1& keystore, ByteView password) {
  Result<Uuid> id = parse_uuid(keystore.Id);
  if (!id) return id.take_error();
  Result<SecretBytes> plaintext = DecryptDataV1(keystore.Crypto, password);
  if (!plaintext) return plaintext.take_error();
  return std::pair{std::move(plaintext).value(), id.value()};
}

Result<Key> DecryptKey(std::string_view keystore, ByteView password) {
  Result<json::Value> document = json::parse(keystore);
  if (!document) return document.take_error();
  encryptedKeyJSONV1 fields;
  if (Status read = read_keystore_fields(document.value(), fields); !read) return read.take_error();
  // A text with no version, or the bare document null, leaves 0 here and is refused.
  if (fields.Version != 1) return error("version not supported: " + std::to_string(fields.Version));

  Result<std::pair<SecretBytes, Uuid>> decrypted = decryptKeyV1(fields, password);
  if (!decrypted) return decrypted.take_error();
  Result<Wallet> wallet = RestoreFromSeedBytes(decrypted->first);
  if (!wallet) return wallet.take_error();
  // Derived from the seed, not taken from the text, and computed before the wallet is moved below.
  const Address address = wallet->GetAddress();
  return Key{decrypted->second, address, std::move(wallet).value()};
}

}  // namespace vltr
