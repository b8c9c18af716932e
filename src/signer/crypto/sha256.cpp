/*
 * Adapts the C library's one-shot SHA-256 to a ByteView input and a digest returned by value.
 */
#include "signer/crypto/sha256.h"

extern "C" {
#include "sha2.h"
}

namespace vltr {

Sha256Digest sha256(ByteView data) {
  Sha256Digest digest;
  ::sha256(digest.data(), data.data(), data.size());
  return digest;
}

}  // namespace vltr
