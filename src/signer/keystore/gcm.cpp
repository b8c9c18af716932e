/*
 * Puts AesGcm behind two calls that build a cipher from the key for each message and report a
 * refused key or a wrong nonce length as error text.
 */
#include "signer/keystore/gcm.h"

#include "signer/crypto/aes_gcm.h"

namespace vltr {

Result<Bytes> EncryptGCM(ByteView key, ByteView nonce, ByteView plaintext, ByteView additional_data) {
  Result<AesGcm> gcm = AesGcm::create(key);
  if (!gcm) return error("can't create block cipher: " + gcm.error());
  if (nonce.size() != AesGcm::kNonceSize) return error("invalid GCM nonce size: " + std::to_string(nonce.size()));
  return gcm->seal(nonce, plaintext, additional_data);
}

Result<SecretBytes> DecryptGCM(ByteView key, ByteView nonce, ByteView sealed, ByteView additional_data) {
  // Checked before the key, the reverse of EncryptGCM, so with both wrong the nonce is what gets
  // reported.
  if (nonce.size() != AesGcm::kNonceSize) return error("invalid GCM nonce size: " + std::to_string(nonce.size()));
  Result<AesGcm> gcm = AesGcm::create(key);
  if (!gcm) return error("can't create block cipher: " + gcm.error());
  return gcm->open(nonce, sealed, additional_data);
}

}  // namespace vltr
