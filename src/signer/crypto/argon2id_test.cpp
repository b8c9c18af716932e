#include "signer/crypto/argon2id.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "argon2.h"
#include "signer/testing/libargon2_oracle.h"

namespace vltr {
namespace {

using testing::Libargon2;

Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 41 + seed);
  return bytes;
}

Bytes ours(std::size_t out_size, ByteView password, ByteView salt, Argon2Params params) {
  Bytes out(out_size);
  const Status status = argon2id(out, password, salt, params);
  EXPECT_TRUE(status.ok()) << status.error();
  return out;
}

// The test vector of RFC 9106 (Argon2id, section 5.3) uses a secret and associated data, which our
// keystore never passes; it proves the oracle, which then stands in for it below.
TEST(Argon2id, OracleReproducesTheRfc9106Vector) {
  const Libargon2& lib = Libargon2::get();
  ASSERT_TRUE(lib.loaded()) << lib.problem;
  Bytes password(32, 0x01), salt(16, 0x02), secret(8, 0x03), associated(12, 0x04), out(32);
  argon2_context context{};
  context.out = out.data();
  context.outlen = 32;
  context.pwd = password.data();
  context.pwdlen = 32;
  context.salt = salt.data();
  context.saltlen = 16;
  context.secret = secret.data();
  context.secretlen = 8;
  context.ad = associated.data();
  context.adlen = 12;
  context.t_cost = 3;
  context.m_cost = 32;
  context.lanes = 4;
  context.threads = 4;
  context.version = ARGON2_VERSION_13;
  ASSERT_EQ(lib.ctx(&context, Argon2_id), ARGON2_OK);
  EXPECT_EQ(to_hex(out), "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

// Every pass count against memory sizes that are and are not multiples of 4 blocks per lane, for each
// lane count they allow; output, salt and password sizes rotate through their own lists.
TEST(Argon2id, MatchesTheOracle) {
  const Libargon2& lib = Libargon2::get();
  ASSERT_TRUE(lib.loaded()) << lib.problem;
  const std::size_t out_sizes[] = {4, 5, 16, 31, 32, 33, 64, 65, 128};
  const std::size_t salt_sizes[] = {8, 9, 16, 31, 32};
  const std::size_t password_sizes[] = {0, 1, 13, 64, 129};
  std::size_t row = 0;
  for (std::uint32_t passes = 1; passes <= 3; ++passes) {
    for (std::uint32_t memory : {8u, 9u, 12u, 16u, 17u, 24u, 31u, 32u, 33u, 64u, 100u, 256u}) {
      for (std::uint32_t lanes = 1; lanes <= 4 && memory >= 8 * lanes; ++lanes, ++row) {
        const std::size_t out_size = out_sizes[row % std::size(out_sizes)];
        const Bytes salt = pattern(salt_sizes[row % std::size(salt_sizes)], 7);
        const Bytes password = pattern(password_sizes[row % std::size(password_sizes)], 3);
        Bytes expected(out_size);
        ASSERT_EQ(lib.hash_raw(passes, memory, lanes, password.data(), password.size(), salt.data(), salt.size(),
                               expected.data(), expected.size()),
                  ARGON2_OK);
        EXPECT_EQ(to_hex(ours(out_size, password, salt, {passes, memory, lanes})), to_hex(expected))
            << "t " << passes << ", m " << memory << ", p " << lanes << ", out " << out_size << ", salt " << salt.size()
            << ", password " << password.size();
      }
    }
  }
}

// Salts shorter than the oracle accepts: each result is repeatable and depends on the salt's bytes and
// length (an empty salt included).
TEST(Argon2id, ShortSaltsAreRepeatableAndDistinct) {
  const Argon2Params params{2, 16, 1};
  std::vector<Bytes> salts;
  for (std::size_t size = 0; size <= 8; ++size) salts.push_back(pattern(size, 11));
  salts.push_back(pattern(7, 12));
  salts.push_back(Bytes(7, 0));
  std::set<std::string> seen;
  for (const Bytes& salt : salts) {
    const std::string first = to_hex(ours(32, as_bytes("password"), salt, params));
    EXPECT_EQ(to_hex(ours(32, as_bytes("password"), salt, params)), first) << to_hex(salt);
    EXPECT_TRUE(seen.insert(first).second) << "same key for salt " << to_hex(salt);
  }
}

// Below 8 KiB per lane (which the oracle refuses) each lane still gets its 8 blocks, while the initial hash
// binds the memory size as stated, so every stated size gives its own key. A lane of fewer than 8 blocks
// would index outside its memory, which the sanitizer build reports.
TEST(Argon2id, MemoryBelowEightKibPerLaneIsRaisedButBoundAsStated) {
  const Bytes salt = pattern(16, 1);
  for (std::uint32_t lanes = 1; lanes <= 4; ++lanes) {
    std::set<std::string> seen;
    for (std::uint32_t memory = 0; memory <= 8 * lanes; ++memory) {
      const std::string key = to_hex(ours(16, as_bytes("pw"), salt, {1, memory, lanes}));
      EXPECT_EQ(to_hex(ours(16, as_bytes("pw"), salt, {1, memory, lanes})), key) << memory << " KiB, " << lanes;
      EXPECT_TRUE(seen.insert(key).second) << memory << " KiB, " << lanes << " lanes";
    }
  }
}

TEST(Argon2id, RefusesParametersOutsideTheAlgorithm) {
  struct Case {
    std::size_t out_size;
    Argon2Params params;
  };
  const Case cases[] = {
      {0, {1, 8, 1}}, {3, {1, 8, 1}}, {32, {0, 8, 1}}, {32, {1, 8, 0}}, {32, {1, 8, 0x1000000}},
  };
  for (const Case& c : cases) {
    Bytes out(c.out_size, 0xEE);
    EXPECT_FALSE(argon2id(out, as_bytes("pw"), pattern(16, 0), c.params).ok())
        << "out " << c.out_size << ", t " << c.params.passes << ", p " << c.params.lanes;
  }
}

}  // namespace
}  // namespace vltr
