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

// Messages on both sides of the 136-byte rate, where the two padding bytes fall into the same byte (135) or
// open a block of their own (136); the digests come from an independent implementation.
TEST(Keccak256, DigestsAroundTheRate) {
  struct Case {
    std::size_t size;
    std::string digest;
  };
  const Case cases[] = {
      {1, "5fe7f977e71dba2ea1a68e21057beebb9be2ac30c6410aa38d4f3fbe41dcffd2"},
      {55, "59a22df8f8f983ea01c708e09edee06e3a0d0505c79970eff381985a765ca8e5"},
      {56, "028c7918f3dbe2bfa3c064fe44608a9b3c9736cb573e7f6171016956528e5e61"},
      {134, "4bafd443778bac2dec7bdfc9dce56b703319834c8f3e7be4d8a0c36b558043c5"},
      {135, "57a64da8eafb700b2877987428d1e2504f109e3df042aeb13281591eb336184f"},
      {136, "2ddd6c4a7439f93b189131efadd22dd5f7e056a8bbec818a80bc16eadb6392f2"},
      {137, "ae23730a254a3d737b9cdacad7593a22d39181c7c09ff0a0d2ef853969ee7cd0"},
      {271, "8abec2c2a584c6b740b054945d917cb3b5f72326d7bf274b2327777facca22e7"},
      {272, "6b7a4a504ade6cf0adcda0bc9b0064c667ae97e77d7b8d50d07279ec00424e16"},
      {273, "86c03c06f568029ee3c293fa658be45b68f80230bd5104ec491fb0ce84a2e8fb"},
      {1000, "bc3131b4b798131d714fac065bc738e3a0e91564ea37d1fa25238ed642397057"},
  };
  for (const Case& c : cases) {
    Bytes message(c.size);
    for (std::size_t i = 0; i < c.size; ++i) message[i] = static_cast<std::uint8_t>(i * 59 + 1);
    EXPECT_EQ(to_hex(keccak256(message)), c.digest) << "length " << c.size;
  }
}

}  // namespace
}  // namespace vltr
