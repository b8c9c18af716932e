/*
 * Turns the application manifest into an updater configuration, runs one check with it and swaps
 * the outcome into the shared pending slot. The service pointer and the configuration are settled
 * first, so a setup error returns before any request is made. The slot is written at the very end,
 * past every early return on an error, which is why a failed check keeps the older release.
 */
#include "main/update/check_for_update.h"

#include <optional>
#include <variant>

#include "main/services/command_services.h"
#include "main/update/before_exit_hook.h"
#include "updater/minisign/minisign_public_key.h"
#include "updater/version_filter.h"

namespace vltr::updater {
namespace {

std::vector<std::string> installer_args(shell::InstallMode mode) {
  switch (mode) {
    case shell::InstallMode::passive: return {"--passive"};
  }
  return {};
}

Result<UpdaterConfig> build_updater(const shell::AppHandle& app, std::chrono::milliseconds time_limit) {
  const shell::AppManifest& manifest = app->manifest();
  const shell::UpdaterSettings& settings = manifest.updater;
  if (settings.endpoints.empty()) return error("no release manifest endpoint");
  // The key is parsed here only to refuse a malformed one before the check; the configuration
  // below carries the text, not the parsed key.
  if (auto key = read_minisign_public_key(settings.public_key); !key) return key.take_error();
  // The hook holds the application weakly: the record that carries it lives in a program-wide static.
  const std::weak_ptr<shell::App> weak_app = app;
  return UpdaterConfig{
      .endpoints = settings.endpoints,
      .public_key = settings.public_key,
      .running_version = manifest.identity.version,
      .installer_args = installer_args(settings.install_mode),
      .max_package_bytes = settings.max_package_bytes,
      .request =
          {
              .time_limit = time_limit,
              .user_agent = manifest.identity.package_name + "/" + manifest.identity.version,
              .extra_ca_file = settings.extra_ca_file,
          },
      .before_exit =
          [weak_app] {
            // lock() gives null once the application is gone, and the hook then does nothing.
            if (const shell::AppHandle app = weak_app.lock()) before_exit_hook(app);
          },
  };
}

}  // namespace

Status check_for_update(const shell::AppHandle& app, std::chrono::milliseconds time_limit) {
  shell::CommandServices& services = app->command_services();
  if (services.update_service == nullptr) return error("no update service");
  auto updater = build_updater(app, time_limit);
  if (!updater) return updater.take_error();

  UpdateCheck found = services.update_service->check(*updater);
  // Stays empty for NoUpdate and for a missing platform entry, so the assignment below then clears
  // an older release.
  std::optional<UpdateRecord> record;
  if (const auto* failure = std::get_if<UpdateCheckError>(&found)) {
    // A manifest without this platform offers nothing to this platform: the same as no newer release.
    if (failure->kind != UpdateCheckError::Kind::no_platform_entry) return error(failure->text);
  } else if (auto* newer = std::get_if<UpdateRecord>(&found)) {
    if (!passes_version_filter(newer->version)) return error("bad version");
    record = std::move(*newer);
  }

  // Locked after the check has returned, so that a slow request does not hold the slot.
  shell::PendingUpdateGuard pending = shell::lock_pending_update(services.statics);
  if (pending.poisoned()) return {};
  *pending = std::move(record);
  return {};
}

}  // namespace vltr::updater
