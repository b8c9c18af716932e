#pragma once
// The keystore's AES-GCM seal and open, with the texts its reader and writer report.

#include "base/wipe.h"
#include "signer/crypto/bytes.h"

namespace vltr {

// The ciphertext followed by the 16-byte tag.
Result<Bytes> EncryptGCM(ByteView key, ByteView nonce, ByteView plaintext, ByteView additional_data);
Result<SecretBytes> DecryptGCM(ByteView key, ByteView nonce, ByteView sealed, ByteView additional_data);

}  // namespace vltr
