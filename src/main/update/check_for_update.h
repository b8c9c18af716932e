#pragma once
// One update check: asks the update service for a newer release and keeps what it finds in
// PENDING_UPDATE for the page to ask about.

#include <chrono>

#include "base/result.h"
#include "main/platform/app.h"

namespace vltr::updater {

// The limit of each request of the update service, the check and the installer's download alike.
inline constexpr std::chrono::milliseconds UPDATE_TIMEOUT = std::chrono::seconds(20);

// Builds an updater from the manifest's updater settings (its requests within time_limit, the installer
// in passive mode, before_exit_hook before the installer starts; an error when there is no endpoint or
// the key is not a minisign public key), then replaces the pending release with what the release
// manifest offers now: a newer release whose version passes the version filter, or nothing when there is
// none or the manifest has no entry for this platform. Any other failure, and a version the filter
// refuses ("bad version"), is the result and leaves the pending release as it was. A poisoned
// PENDING_UPDATE drops the result silently. Runs on the update thread.
Status check_for_update(const shell::AppHandle& app, std::chrono::milliseconds time_limit = UPDATE_TIMEOUT);

}  // namespace vltr::updater
