#pragma once
// The update service: it asks the update server for a newer release, and downloads,
// verifies and starts the installer of one.

#include <string>
#include <variant>

#include "updater/service/update_record.h"

namespace vltr::updater {

// The release manifest offers nothing newer than the running version.
struct NoUpdate {};

struct UpdateCheckError {
  enum class Kind {
    no_platform_entry,  // the manifest lists platforms, but not this one
    other,
  };
  Kind kind = Kind::other;
  std::string text;
};

using UpdateCheck = std::variant<NoUpdate, UpdateRecord, UpdateCheckError>;

class UpdateService {
 public:
  virtual ~UpdateService() = default;

  // Fetches the release manifest and compares its version with the running one. Runs on the update
  // thread.
  virtual UpdateCheck check(const UpdaterConfig& updater) = 0;

  // Downloads the record's package, verifies its signature, writes the installer, runs the record's
  // before-exit hook, starts the installer and ends the process with exit code 0. Returns only when it
  // cannot, with the reason. Runs on a worker.
  virtual std::string install(const UpdateRecord& record) = 0;
};

}  // namespace vltr::updater
