#pragma once
// A newer release as the update check found it, together with the settings of the updater that found
// it, which its install uses again. The commands read only its version; the rest goes back to the
// update service unchanged.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vltr::updater {

// How the update service makes each of its requests.
struct UpdateRequestSettings {
  // For the whole request, from connecting until the last byte of the body.
  std::chrono::milliseconds time_limit{0};
  std::string user_agent;
  // A certificate authority trusted besides the system's; only test builds of the program name one.
  std::string extra_ca_file;
};

// An updater as one check builds it from the manifest's updater settings.
struct UpdaterConfig {
  std::vector<std::string> endpoints;  // where the release manifest is asked for, in order
  std::string public_key;              // Base64 of the minisign public-key file releases are signed with
  std::string running_version;
  std::vector<std::string> installer_args;
  std::uint64_t max_package_bytes = 0;
  UpdateRequestSettings request;
  // Runs right before the installer starts.
  std::function<void()> before_exit;
};

struct UpdateRecord {
  std::string version;  // the release's version text, as the release manifest announces it
  std::string notes;
  std::string pub_date;
  std::string download_url;
  std::string signature;     // Base64 of the minisign signature file of the package
  std::string platform_key;  // the key of "platforms" it came from; empty for a top-level entry
  UpdaterConfig updater;
};

}  // namespace vltr::updater
