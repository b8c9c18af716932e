#pragma once
// The application manifest: the configuration compiled into the program. Built once at start-up and
// never changed afterwards.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "main/manifest/embedded_page.h"

namespace vltr::shell {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the data folder and keys the single-instance guard
  std::string package_name;
  std::string description;
  std::vector<std::string> authors;
};

struct WindowConfig {
  std::string label;
  std::string page;  // path of an embedded file on the page's own origin
  std::string title;
  int width = 0;  // inner size, logical pixels
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool created_by_shell = false;  // false: start-up builds the window itself, with its handlers
};

// One permission of the program's own set: it allows or denies one command.
struct Permission {
  std::string id;
  std::string command;
  bool allows = false;
};

// The permissions a window receives, for pages of one origin only.
struct Grant {
  std::string window;
  std::string origin;
  std::vector<std::string> permissions;  // ids from the permission set
};

enum class InstallMode { passive };

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string public_key;
  bool require_signed_version = true;
  InstallMode install_mode = InstallMode::passive;
  bool allow_downgrades = false;
  bool allow_insecure_transport = false;
  // The largest installer package the updater downloads.
  std::uint64_t max_package_bytes = 0;
  // A certificate authority trusted besides the system's. Empty in the program; only test builds of it,
  // which talk to a local update server, name one.
  std::string extra_ca_file;
};

struct AppManifest {
  Identity identity;
  std::vector<WindowConfig> windows;
  std::vector<std::string> policy_directives;  // the content security policy, before the script hashes
  std::span<const std::string_view> script_hashes;
  bool page_global = true;  // every page of the window gets __SHELL__
  std::vector<Permission> permission_set;
  std::vector<Grant> grants;
  UpdaterSettings updater;
  std::span<const EmbeddedFile> files;
};

}  // namespace vltr::shell
