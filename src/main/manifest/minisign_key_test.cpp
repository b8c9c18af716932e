/*
 * Runs check_minisign_public_key over one good key and damaged forms of it, built with two layers
 * of Base64: the inner one in key_file around the key bytes, the outer one around the file text.
 */
#include "main/manifest/minisign_key.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace vltr::shell {
namespace {

std::string base64(const std::string& bytes) {
  // Four characters for every three bytes begun, plus the zero byte EVP_EncodeBlock adds: 42 bytes
  // need 57, and resize then cuts the text to 56.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n);
  return out;
}

std::string key_file(const std::string& key_bytes) {
  return "comment: minisign public key 0102030405060708\n" + base64(key_bytes) + "\n";
}

TEST(MinisignKey, Forms) {
  // 2 + 8 + 32 = 42 bytes. Bad rows below change the letters, add or remove a byte, empty the
  // comment line or leave it out.
  const std::string good = "Ed" + std::string(8, '\x01') + std::string(32, '\x02');
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {base64(key_file(good)), true},
      {base64(key_file(good).substr(0, key_file(good).size() - 1)), true},  // no final line feed
      {base64(key_file("Ex" + good.substr(2))), false},
      {base64(key_file(good + "x")), false},
      {base64(key_file(good.substr(1))), false},
      {base64("\n" + base64(good) + "\n"), false},
      {base64(base64(good)), false},
      {base64(key_file(good)).substr(1), false},
      {"not base64!", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(check_minisign_public_key(c.text).ok(), c.ok) << c.text;
}

}  // namespace
}  // namespace vltr::shell
