#include "signer/crypto/keccak256.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr {
namespace {

// Known digests of the pre-standard padding; the Node suite cross-checks many more lengths against an
// independent implementation.
TEST(Keccak256, KnownDigests) {
  struct Case {
    std::string input;
    std::string digest;
  };
  const Case cases[] = {
      {"", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
      {"abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
      {"balanceOf(address)", "70a08231b98ef4ca268c9cc3f6b4590e4bfec28280db06bb5d45e689f2a360be"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_hex(keccak256(as_bytes(c.input))), c.digest) << c.input;
}

}  // namespace
}  // namespace vltr
