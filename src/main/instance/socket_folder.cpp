#include "main/instance/socket_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace vltr::shell {

namespace {

bool is_absolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// The user's cache folder: XDG_CACHE_HOME when it is an absolute path, else HOME/.cache.
std::optional<std::filesystem::path> cache_folder(const SocketFolderPlaces& places) {
  if (is_absolute(places.xdg_cache_home)) return std::filesystem::path(places.xdg_cache_home);
  if (is_absolute(places.home)) return std::filesystem::path(places.home) / ".cache";
  return std::nullopt;
}

// Creates each missing folder of path, parents first, readable by the user alone.
void make_folders(const std::filesystem::path& path) {
  std::filesystem::path partial;
  for (const auto& part : path) {
    partial /= part;
    ::mkdir(partial.c_str(), 0700);
  }
}

}  // namespace

Status check_private_folder(const std::filesystem::path& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return error(folder.string() + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return error(folder.string() + " is not a folder of this user closed to others");
  return {};
}

Result<std::filesystem::path> instance_socket_folder(const SocketFolderPlaces& places, std::string_view identifier) {
  if (is_absolute(places.xdg_runtime_dir)) return std::filesystem::path(places.xdg_runtime_dir);
  const std::filesystem::path shared =
      places.shared_temporary / (std::string(identifier) + "-" + std::to_string(geteuid()));
  ::mkdir(shared.c_str(), 0700);
  const Status shared_usable = check_private_folder(shared);
  if (shared_usable) return shared;

  // Anyone may create that name first. The user's own cache folder is out of other users' reach.
  const std::optional<std::filesystem::path> cache = cache_folder(places);
  if (!cache) return error(shared_usable.error() + ", and neither XDG_CACHE_HOME nor HOME gives another");
  const std::filesystem::path own = *cache / identifier;
  make_folders(own);
  if (const Status own_usable = check_private_folder(own); !own_usable)
    return error(shared_usable.error() + ", and " + own_usable.error());
  return own;
}

}  // namespace vltr::shell
