#include "main/store/keystore_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "main/store/ks_io_error.h"

namespace vltr::shell {

namespace {

// Creates each missing folder of path, parents first, with mode 0700 as the per-user data folders
// want; a folder that exists already is left as it is.
std::error_code make_folders(const std::filesystem::path& path) {
  std::filesystem::path partial;
  for (const auto& part : path) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {errno, std::generic_category()};
  if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

}  // namespace

std::optional<std::filesystem::path> user_data_folder(const char* xdg_data_home, const char* home) {
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return std::filesystem::path(xdg_data_home);
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".local" / "share";
  return std::nullopt;
}

Result<std::filesystem::path> keystore_dir_in(const std::filesystem::path& data_folder) {
  const std::filesystem::path folder = data_folder / APP_IDENTIFIER;
  if (const std::error_code failure = make_folders(folder)) return ks_io(failure);
  // The folder holds the user's keystore and its backups: nobody else may list or open them.
  ::chmod(folder.c_str(), 0700);
  return folder;
}

Result<std::filesystem::path> keystore_dir() {
  const std::optional<std::filesystem::path> data_folder =
      user_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!data_folder)
    return error("E_KS_IO: the per-user data folder is unknown (neither XDG_DATA_HOME nor HOME is set)");
  return keystore_dir_in(*data_folder);
}

Result<std::filesystem::path> keystore_path(const Result<std::filesystem::path>& keystore_dir) {
  if (!keystore_dir) return keystore_dir.take_error();
  return *keystore_dir / KEYSTORE_FILE_NAME;
}

}  // namespace vltr::shell
