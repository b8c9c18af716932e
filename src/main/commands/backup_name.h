#pragma once
// The file name the save dialog suggests for an exported backup, made safe from the page's suggestion.

#include <cstddef>
#include <string>
#include <string_view>

namespace vltr::shell {

inline constexpr std::size_t BACKUP_NAME_MAX = 80;
inline constexpr const char* DEFAULT_BACKUP_NAME = "vltr-keystore.json";

// Keeps only ASCII letters, digits, ".", "-" and "_" (at most BACKUP_NAME_MAX of them), drops leading
// dots, and falls back to DEFAULT_BACKUP_NAME unless the rest is longer than ".json" and ends with it.
std::string suggested_backup_name(std::string_view name);

}  // namespace vltr::shell
