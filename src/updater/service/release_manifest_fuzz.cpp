// Feeds the release-manifest reader arbitrary bytes. Besides not crashing or recursing: a manifest it
// accepts has a version that is a semantic version equal to itself, and an installer address without a
// zero character.

#include <cstddef>
#include <cstdint>

#include "signer/testing/fuzz_input.h"
#include "updater/service/https_update_service.h"
#include "updater/service/release_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vltr::updater;
  using vltr::fuzzing::require;
  const auto manifest = read_release_manifest(vltr::fuzzing::as_text(data, size), PLATFORM_KEYS);
  if (!manifest) {
    require(manifest.error().starts_with("release manifest: "), "every refusal names the manifest");
    return 0;
  }
  const auto version = parse_semantic_version(manifest->version);
  require(version.has_value(), "the version is a semantic version");
  require((*version <=> manifest->semantic_version) == 0, "the version kept is the one read");
  require((*version <=> *version) == 0, "a version equals itself");
  if (manifest->download) {
    require(manifest->download->url.find('\0') == std::string::npos, "the address has no zero character");
    require(manifest->download->platform_key.empty() || manifest->download->platform_key == PLATFORM_KEYS[0],
            "the entry is this platform's or the top level's");
  }
  return 0;
}
