/*
 * Checks the public-key reader against hand-built files and a key from the minisign test tool, and
 * checks the Base64 decoder on its own. Refusals are compared by exact text, which shows the layer
 * that stopped the input.
 */
#include "updater/minisign/minisign_public_key.h"

#include <gtest/gtest.h>

#include <string>

#include "updater/minisign/base64.h"
#include "updater/testing/minisign_tool.h"

namespace vltr::updater {
namespace {

using testing::base64;

// Returns the inner file only; callers add the outer Base64 themselves, so they can damage either
// layer separately.
std::string key_file(const std::string& key_bytes) {
  return "comment: minisign public key 0102030405060708\n" + base64(key_bytes) + "\n";
}

TEST(MinisignPublicKey, Forms) {
  const std::string good = "Ed" + std::string(8, '\x01') + std::string(32, '\x02');
  // Adding "x" makes 43 key bytes and dropping the first leaves 41, around the required 42.
  // Cutting one character off the outer text leaves a length that is not a multiple of four.
  const struct {
    std::string text;
    const char* error;  // empty when the key is read
  } cases[] = {
      {base64(key_file(good)), ""},
      {base64(key_file(good).substr(0, key_file(good).size() - 1)), ""},  // no final line feed
      {base64(key_file("Ex" + good.substr(2))), "update key: not an Ed25519 public key"},
      {base64(key_file(good + "x")), "update key: not an Ed25519 public key"},
      {base64(key_file(good.substr(1))), "update key: not an Ed25519 public key"},
      {base64(key_file(good) + "\n"), "update key: not an Ed25519 public key"},  // a third line
      {base64("\n" + base64(good) + "\n"), "update key: no comment line"},
      {base64(base64(good)), "update key: no comment line"},
      {base64(key_file(good)).substr(1), "update key: not Base64"},
      {"not base64!", "update key: not Base64"},
      {"", "update key: not Base64"},
  };
  for (const auto& c : cases) {
    const auto key = read_minisign_public_key(c.text);
    EXPECT_EQ(key.ok() ? "" : key.error(), c.error) << c.text;
  }
}

TEST(MinisignPublicKey, KeyIdAndKeyOfAKeyMinisignMade) {
  const testing::MinisignTool minisign;
  const auto key = read_minisign_public_key(minisign.public_key());
  ASSERT_TRUE(key.ok()) << key.error();
  const std::string line = *decode_base64(minisign.public_key_line());
  // The id fills bytes 2 to 9 of the decoded line and the key bytes 10 to 41, after the two
  // letters.
  EXPECT_EQ(std::string(key->key_id.begin(), key->key_id.end()), line.substr(2, 8));
  EXPECT_EQ(std::string(key->key.begin(), key->key.end()), line.substr(10, 32));
}

TEST(Base64, StrictStandardForm) {
  // "+/+/" covers the values 62 and 63, while "-_-_", their URL-safe spelling, must be refused.
  const struct {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YWJj", "abc"},
      {"+/+/", "\xfb\xff\xbf"},
      {"", std::nullopt},
      {"YQ", std::nullopt},
      {"YQ=", std::nullopt},
      {"Y===", std::nullopt},
      {"YQ==YQ==", std::nullopt},  // padding only at the end
      {"YW J", std::nullopt},
      {"YWJj\n", std::nullopt},
      {"-_-_", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_base64(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace vltr::updater
