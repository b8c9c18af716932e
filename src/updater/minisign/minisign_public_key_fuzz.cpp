// Feeds the minisign public-key reader arbitrary text, and arbitrary key files in their Base64 form
// (encoded by libsodium). A key it reads comes from a file whose key line holds "Ed", that id and that
// key.

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "signer/testing/fuzz_input.h"
#include "updater/minisign/fuzz_base64.h"
#include "updater/minisign/base64.h"
#include "updater/minisign/minisign_public_key.h"

namespace {

using namespace vltr::updater;
using vltr::fuzzing::require;
using vltr::updater::fuzzing::base64;

void check(std::string_view text) {
  const auto key = read_minisign_public_key(text);
  if (!key) {
    require(key.error().starts_with("update key: "), "every refusal names the key");
    return;
  }
  const auto file = decode_base64(text);
  require(file.has_value(), "a key read was Base64");
  std::string line = file->substr(file->find('\n') + 1);
  if (line.ends_with('\n')) line.pop_back();
  const auto decoded = decode_base64(line);
  require(decoded && decoded->size() == 42 && decoded->starts_with("Ed"), "the key line holds an Ed25519 key");
  require(std::memcmp(key->key_id.data(), decoded->data() + 2, 8) == 0 &&
              std::memcmp(key->key.data(), decoded->data() + 10, 32) == 0,
          "the id and key are the key line's");
  // Our decoder and libsodium's agree on the key line.
  std::string sodium(42, '\0');
  std::size_t length = 0;
  require(sodium_base642bin(reinterpret_cast<unsigned char*>(sodium.data()), sodium.size(), line.data(), line.size(),
                            nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) == 0 &&
              length == 42 && sodium == *decoded,
          "libsodium decodes the key line the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (sodium_init() < 0) return 0;
  const std::string_view input = vltr::fuzzing::as_text(data, size);
  check(input);
  check(base64(input));
  return 0;
}
