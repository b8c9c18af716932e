#pragma once
// Where the one stored keystore lives: "keystore.json" in the folder of the application identifier
// under the per-user data folder.

#include <filesystem>
#include <optional>

#include "base/result.h"

namespace vltr::shell {

inline constexpr const char* APP_IDENTIFIER = "com.veltranoma.wallet";
inline constexpr const char* KEYSTORE_FILE_NAME = "keystore.json";

// The per-user data folder: XDG_DATA_HOME when it is an absolute path, else HOME/.local/share; nothing
// when neither gives one. Either argument may be null (unset).
std::optional<std::filesystem::path> user_data_folder(const char* xdg_data_home, const char* home);

// The keystore folder under data_folder, created with its missing parents, readable by the user alone.
Result<std::filesystem::path> keystore_dir_in(const std::filesystem::path& data_folder);

// The keystore folder of this user, from the environment.
Result<std::filesystem::path> keystore_dir();

// The keystore file inside the folder that keystore_dir gives; its error passes on unchanged.
Result<std::filesystem::path> keystore_path(const Result<std::filesystem::path>& keystore_dir);

}  // namespace vltr::shell
