#pragma once
// Where the single-instance guard keeps its socket: a folder that belongs to this user and is closed to
// everyone else, so that no other user can take the guard's place or stop the program from starting.

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace vltr::shell {

// The environment's values (null when unset) and the system's shared temporary folder.
struct SocketFolderPlaces {
  const char* xdg_runtime_dir = nullptr;
  const char* xdg_cache_home = nullptr;
  const char* home = nullptr;
  std::filesystem::path shared_temporary = "/tmp";
};

// The folder of the guard's socket: XDG_RUNTIME_DIR when it is an absolute path. Otherwise the folder
// "<identifier>-<user ID>" in the shared temporary folder, created when missing, as long as it is a
// folder of this user closed to others; where another user (or anything but such a folder) holds that
// name, the folder of the identifier in the user's cache folder (XDG_CACHE_HOME, or HOME/.cache),
// created with its parents.
Result<std::filesystem::path> instance_socket_folder(const SocketFolderPlaces& places, std::string_view identifier);

// Success when folder is a folder (not a link to one) of this user that nobody else may enter.
Status check_private_folder(const std::filesystem::path& folder);

}  // namespace vltr::shell
