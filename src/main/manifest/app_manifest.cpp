/*
 * Assembles the manifest from constants, the build settings and the embedded page. app_manifest
 * first takes the two steps that can fail, the policy directives and the update key, and returns
 * their error; after that it only fills in values. The grant and the window description are tied
 * by the label "main" and must change together.
 */
#include "main/manifest/app_manifest.h"

#include <utility>

#include "main/build_settings.h"
#include "main/manifest/content_security_policy.h"
#include "main/manifest/permissions.h"
#include "main/navigation/page_origin.h"
#include "updater/minisign/minisign_public_key.h"

namespace vltr::shell {
namespace {

Identity identity() {
  return {
      .product_name = "Veltranoma Wallet",
      .version = std::string(build::VERSION),
      .identifier = "com.veltranoma.wallet",
      .package_name = "veltranoma-wallet",
      .description = "Veltranoma (VLTR) desktop wallet",
      .authors = {},
  };
}

WindowConfig main_window() {
  return {
      .label = "main",
      .page = "index.html",
      .title = "Veltranoma Wallet",
      .width = 560,
      .height = 900,
      .min_width = 380,
      .min_height = 600,
      .created_by_shell = false,
  };
}

Grant main_window_grant() {
  Grant grant{.window = "main", .origin = std::string(PAGE_ORIGIN), .permissions = {}};
  // Collects the ids of the permissions that allow a command; those that deny one stay in the
  // permission set but are not granted.
  for (const Permission& p : bridge_permission_set())
    if (p.allows) grant.permissions.push_back(p.id);
  return grant;
}

}  // namespace

Result<AppManifest> app_manifest() {
  auto directives = policy_directives(build::API_BASE);
  if (!directives) return directives.take_error();
  // The parsed key is dropped: this is only a check, and the manifest carries the text itself.
  if (auto key = updater::read_minisign_public_key(build::UPDATE_PUBLIC_KEY); !key) return key.take_error();

  // script_hashes and files are spans and copy nothing, so the data behind them must outlive the
  // manifest.
  return AppManifest{
      .identity = identity(),
      .windows = {main_window()},
      .policy_directives = std::move(directives).value(),
      .script_hashes = script_hash_sources(),
      .page_global = true,
      .permission_set = bridge_permission_set(),
      .grants = {main_window_grant()},
      .updater =
          {
              .endpoints = {std::string(build::UPDATE_ENDPOINT)},
              .public_key = std::string(build::UPDATE_PUBLIC_KEY),
              .require_signed_version = true,
              .install_mode = InstallMode::passive,
              .allow_downgrades = false,
              .allow_insecure_transport = false,
              .max_package_bytes = build::UPDATE_MAX_PACKAGE_BYTES,
              .extra_ca_file = {},
          },
      .files = embedded_files(),
  };
}

}  // namespace vltr::shell
