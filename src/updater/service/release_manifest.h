#pragma once
// The release manifest the update server publishes: a JSON object with the newest release's "version",
// optional "notes" and "pub_date", and the installer's address and signature, either per platform under
// "platforms" or once at the top level ("url", "signature").

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "updater/service/semantic_version.h"

namespace vltr::updater {

// A manifest is a few hundred bytes; the update check reads no more than this.
inline constexpr std::size_t MAX_RELEASE_MANIFEST_BYTES = 64 * 1024;
// Arrays and objects nested deeper than this are refused before they are built.
inline constexpr int MAX_RELEASE_MANIFEST_DEPTH = 16;

struct ReleaseDownload {
  std::string url;
  std::string signature;
  std::string platform_key;  // the key it was found under; empty for the top-level entry
};

struct ReleaseManifest {
  std::string version;  // as the manifest writes it
  SemanticVersion semantic_version;
  std::string notes;
  std::string pub_date;
  // This platform's installer: under the first of the platform keys that "platforms" has, or at the top
  // level when there is no "platforms". Nothing when "platforms" has none of the keys.
  std::optional<ReleaseDownload> download;
};

// The manifest in body, or an error text that begins "release manifest: ". Other platforms' entries are
// not looked at.
Result<ReleaseManifest> read_release_manifest(std::string_view body, std::span<const std::string_view> platform_keys);

}  // namespace vltr::updater
