/*
 * Finds a newer release and replaces the running program with it. A check asks the endpoints in
 * turn and packs what the install needs into an UpdateRecord, including a copy of the updater
 * configuration. An install then downloads, verifies, writes and starts the installer, and ends
 * this process; each step runs only if the one before it succeeded. The atomic flag abandoned_ and
 * start_mutex_ let another thread stop an install up to the moment the installer starts.
 */
#include "updater/service/https_update_service.h"

#include <unistd.h>

#include <cstdio>

#include "updater/minisign/minisign_verify.h"
#include "updater/service/installer_launch.h"
#include "updater/service/package_kind.h"
#include "updater/service/release_manifest.h"

namespace vltr::updater {
namespace {

// The client returns an answer whatever its status, so each caller has to test for 2xx before it
// uses the body.
bool succeeded(long status) {
  return status >= 200 && status < 300;
}

// The release manifest at endpoint, or the reason there is none.
Result<ReleaseManifest> fetch_manifest(HttpClient& http, const std::string& endpoint,
                                       const UpdateRequestSettings& settings) {
  // No cancel flag is passed, so abandoning installs does not cut off a check; its time limit
  // does.
  const auto response = http.get({.url = endpoint,
                                  .accept = "application/json",
                                  .max_body_bytes = MAX_RELEASE_MANIFEST_BYTES,
                                  .settings = settings});
  if (!response) return error("cannot fetch the release manifest: " + response.error());
  if (!succeeded(response->status))
    return error("release manifest request failed with status: " + std::to_string(response->status));
  return read_release_manifest(response->body, PLATFORM_KEYS);
}

// The package, checked against its signature and the version it was signed for; cut off once cancel
// reads true.
Result<std::string> download_verified(HttpClient& http, const UpdateRecord& record, const std::atomic<bool>& cancel) {
  // Key and signature are parsed before the request, so a malformed record fails without a
  // download.
  const auto key = read_minisign_public_key(record.updater.public_key);
  if (!key) return key.take_error();
  const auto signature = read_minisign_signature(record.signature);
  if (!signature) return signature.take_error();

  auto response = http.get({.url = record.download_url,
                            .accept = "application/octet-stream",
                            .max_body_bytes = record.updater.max_package_bytes,
                            .settings = record.updater.request,
                            .cancel = &cancel});
  if (!response) return error("download: " + response.error());
  if (!succeeded(response->status))
    return error("Download request failed with status: " + std::to_string(response->status));
  if (Status verified = verify_minisign(*key, *signature, response->body); !verified) return verified.take_error();
  // Must follow verify_minisign, which is what ties the comment to the key. For version 1.2.3 it
  // has to be exactly "version:1.2.3"; a correctly signed package of another release is refused
  // here.
  if (signature->trusted_comment != std::string(SIGNED_VERSION_PREFIX) + record.version)
    return error("signature: not signed for version " + record.version);
  return std::move(response->body);
}

// Goes by the bytes of the package, not by its name or address; only an ELF program passes.
Status check_kind(std::string_view package) {
  switch (package_kind(package)) {
    case PackageKind::elf_program: return {};
    case PackageKind::windows_program:
    case PackageKind::windows_installer: return error("the package is a Windows installer, which cannot run here");
    default: return error("the package is not an installer");
  }
}

}  // namespace

InstallSurroundings process_surroundings(std::vector<std::string> own_variables) {
  return {
      .temp_root = {},
      .end_process =
          [] {
            // _exit does not flush stdio buffers, so output still waiting in them would be lost.
            std::fflush(nullptr);
            _exit(0);
          },
      .own_variables = std::move(own_variables),
  };
}

// Keeps a reference to the client, which must therefore outlive the service.
HttpsUpdateService::HttpsUpdateService(HttpClient& http, InstallSurroundings surroundings)
    : http_(http), surroundings_(std::move(surroundings)) {}

// The first endpoint that yields a readable manifest decides the result; later ones are asked only
// after a failure.
UpdateCheck HttpsUpdateService::check(const UpdaterConfig& updater) {
  const auto running = parse_semantic_version(updater.running_version);
  if (!running) return UpdateCheckError{.text = "the running version is not a semantic version"};
  std::string failure = "no release manifest endpoint";
  for (const std::string& endpoint : updater.endpoints) {
    auto manifest = fetch_manifest(http_, endpoint, updater.request);
    if (!manifest) {
      // Overwritten on each failure, so the last endpoint's reason is reported; the initial text
      // remains only when the list is empty.
      failure = manifest.error();
      continue;
    }
    // Running 1.2.3, a manifest for 1.2.3 or 1.2.2 is no update and 1.2.4 goes on. Since this
    // comes first, a missing platform entry is an error only for a newer release.
    if (manifest->semantic_version <= *running) return NoUpdate{};
    if (!manifest->download)
      return UpdateCheckError{.kind = UpdateCheckError::Kind::no_platform_entry,
                              .text = "the release manifest has no entry for " + std::string(PLATFORM_KEYS[0])};
    return UpdateRecord{
        .version = std::move(manifest->version),
        .notes = std::move(manifest->notes),
        .pub_date = std::move(manifest->pub_date),
        .download_url = std::move(manifest->download->url),
        .signature = std::move(manifest->download->signature),
        .platform_key = std::move(manifest->download->platform_key),
        .updater = updater,
    };
  }
  return UpdateCheckError{.text = failure};
}

// Returns only when the install did not go through, with the reason as text; on success the
// process ends inside the call.
std::string HttpsUpdateService::install(const UpdateRecord& record) {
  const auto package = download_verified(http_, record, abandoned_);
  if (!package) return package.error();
  // A download can end between two looks at the stop signal.
  if (abandoned_.load()) return "the program is ending";
  if (Status kind = check_kind(*package); !kind) return kind.error();
  std::filesystem::path temp_root = surroundings_.temp_root;
  if (temp_root.empty()) {
    std::error_code failure;
    temp_root = std::filesystem::temp_directory_path(failure);
    if (failure) return "cannot make a folder for the installer: " + failure.message();
  }
  // What starts is the file held open, whatever another user does to its name; where others could rename
  // the folder, the install does not even begin.
  if (Status own = check_temp_root(temp_root); !own) return own.error();
  const auto installer = write_installer(temp_root, *package);
  if (!installer) return installer.error();

  // Runs before the last checks, so the hook has already been called if the install still fails
  // after this point.
  if (record.updater.before_exit) record.updater.before_exit();
  // Read back before the start is locked: an exit that begins meanwhile does not wait for the reading.
  Status started = check_unchanged(*installer, *package);
  const std::lock_guard<std::mutex> starting(start_mutex_);
  if (started) {
    // Looked at again under the lock, because the flag may have been set during the hook or the
    // reading back.
    started = abandoned_.load()
                  ? error("the program is ending")
                  : start_detached(*installer, record.updater.installer_args, surroundings_.own_variables);
  }
  if (!started) {
    // Removed only if nothing was started; once the installer runs, its file is left alone.
    remove_installer(*installer);
    return started.error();
  }
  // Called with start_mutex_ still held, so a thread waiting in abandon_installs cannot go on with
  // its own exit in between.
  surroundings_.end_process();
  return "the program did not end after the installer started";
}

void HttpsUpdateService::abandon_installs() {
  // The flag is set before the lock is taken: a download sees it at once, and an install that gets
  // the lock later finds it true. In the opposite order, an install could take the lock after this
  // wait and still read false.
  abandoned_.store(true);
  const std::lock_guard<std::mutex> waiting(start_mutex_);
}

}  // namespace vltr::updater
