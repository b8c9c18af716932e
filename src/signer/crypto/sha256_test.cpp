#include "signer/crypto/sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace vltr {
namespace {

// A message whose bytes differ from block to block, so a block processed twice or skipped shows.
Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 167 + 13);
  return bytes;
}

Bytes openssl_sha256(ByteView data) {
  Bytes digest(32);
  unsigned int size = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr), 1);
  EXPECT_EQ(size, 32u);
  return digest;
}

// Lengths on both sides of where the padding spills into a second block (55/56) and of block ends.
TEST(Sha256, MatchesOpenSslAroundBlockBoundaries) {
  for (std::size_t size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 135, 136, 137, 1000, 4099}) {
    const Bytes message = pattern(size);
    const Sha256Digest ours = sha256(message);
    EXPECT_EQ(to_hex(ours), to_hex(openssl_sha256(message))) << "length " << size;
  }
}

}  // namespace
}  // namespace vltr
