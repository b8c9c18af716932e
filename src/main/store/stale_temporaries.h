#pragma once
// Temporary files that saves killed before their rename left behind. A save removes those of its file, so
// that kills do not fill the keystore folder over the years.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "main/store/keystore_backup.h"

namespace vltr::shell {

// A save in progress writes and renames its temporary file well within this time.
inline constexpr std::chrono::minutes STALE_TEMPORARY_AGE{1};

// The temporary files of the file called name in a folder listing (".", name, ".", anything, ".", a
// process ID, ".", a time stamp and ".tmp", those of its backup copies included) that another process
// than ours made and that were last written more than STALE_TEMPORARY_AGE before now. An entry whose age
// is unknown stays.
std::vector<std::string> stale_temporaries(const std::vector<FolderEntry>& listing, std::string_view name, pid_t ours,
                                           std::chrono::nanoseconds now);

// Deletes the stale temporary files of the file called name in folder. Best effort, like pruning.
void remove_stale_temporaries(const std::filesystem::path& folder, std::string_view name, std::chrono::nanoseconds now,
                              FolderLister list = list_folder);

}  // namespace vltr::shell
