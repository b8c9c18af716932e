#pragma once
// AES-GCM (NIST SP 800-38D) with a 12-byte nonce and a 16-byte tag, over the constant-time AES block
// cipher of the crypto sources. Keys of 16, 24 or 32 bytes select AES-128, AES-192 or AES-256.

#include <cstdint>
#include <memory>

#include "base/wipe.h"
#include "signer/crypto/bytes.h"

namespace vltr {

class AesGcm {
 public:
  static constexpr std::size_t kNonceSize = 12;
  static constexpr std::size_t kTagSize = 16;

  // Fails for a key that is not 16, 24 or 32 bytes.
  static Result<AesGcm> create(ByteView key);

  AesGcm(AesGcm&&) noexcept;
  AesGcm& operator=(AesGcm&&) noexcept;
  ~AesGcm();

  // The ciphertext followed by the tag. The nonce must be kNonceSize bytes.
  Bytes seal(ByteView nonce, ByteView plaintext, ByteView additional_data) const;
  // The plaintext, or an error when the tag does not match. The nonce must be kNonceSize bytes.
  Result<SecretBytes> open(ByteView nonce, ByteView sealed, ByteView additional_data) const;

 private:
  struct Cipher;
  explicit AesGcm(std::unique_ptr<Cipher> cipher);
  std::unique_ptr<Cipher> cipher_;
};

}  // namespace vltr
