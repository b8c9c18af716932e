// Feeds the minisign signature reader arbitrary text, and arbitrary signature files in their Base64
// form (encoded by libsodium, not by our decoder). A signature it reads is written back out as a file
// that reads the same, and checking it against a key and some data never crashes.

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "signer/testing/fuzz_input.h"
#include "updater/minisign/fuzz_base64.h"
#include "updater/minisign/minisign_signature.h"
#include "updater/minisign/minisign_verify.h"

namespace {

using namespace vltr::updater;
using vltr::fuzzing::require;
using vltr::updater::fuzzing::base64;

template <std::size_t N>
std::string_view bytes_of(const std::array<std::uint8_t, N>& array) {
  return {reinterpret_cast<const char*>(array.data()), N};
}

std::string file_of(const MinisignSignature& s) {
  const std::string algorithm = s.signed_data == SignedData::prehashed ? "ED" : "Ed";
  return "untrusted comment: x\n" +
         base64(algorithm + std::string(bytes_of(s.key_id)) + std::string(bytes_of(s.signature))) +
         "\ntrusted comment: " + s.trusted_comment + "\n" + base64(bytes_of(s.global_signature)) + "\n";
}

void check(std::string_view text) {
  const auto read = read_minisign_signature(text);
  if (!read) {
    require(read.error().starts_with("signature: "), "every refusal names the signature");
    return;
  }
  require(read->trusted_comment.find('\n') == std::string::npos, "the trusted comment is one line");
  const auto again = read_minisign_signature(base64(file_of(*read)));
  require(again && again->signed_data == read->signed_data && again->key_id == read->key_id &&
              again->signature == read->signature && again->trusted_comment == read->trusted_comment &&
              again->global_signature == read->global_signature,
          "a signature written back out reads the same");
  MinisignPublicKey key;
  key.key_id = read->key_id;
  require(!verify_minisign(key, *read, text).ok(), "nothing verifies under the all-zero key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (sodium_init() < 0) return 0;
  const std::string_view input = vltr::fuzzing::as_text(data, size);
  check(input);
  if (input.size() <= MAX_SIGNATURE_TEXT_BYTES / 4 * 3) check(base64(input));
  return 0;
}
