#pragma once
// OpenSSL as an independent implementation of the hash functions, for tests.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "signer/crypto/bytes.h"

namespace vltr::testing {

inline Bytes openssl_shake256(ByteView in, std::size_t out_size) {
  Bytes out(out_size);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EXPECT_EQ(EVP_DigestInit_ex(context, EVP_shake256(), nullptr), 1);
  EXPECT_EQ(EVP_DigestUpdate(context, in.data(), in.size()), 1);
  if (out_size > 0) {
    EXPECT_EQ(EVP_DigestFinalXOF(context, out.data(), out.size()), 1);
  }
  EVP_MD_CTX_free(context);
  return out;
}

}  // namespace vltr::testing
