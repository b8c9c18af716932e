#pragma once
// A replaced or removed keystore is kept beside the live one under a time-stamped name, and the ten
// newest such backups remain.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vltr::shell {

inline constexpr std::size_t MAX_BACKUPS = 10;

// One entry of a folder listing: its name as stored (any bytes) and its last-write time in nanoseconds
// since 1970, nothing when its metadata could not be read.
struct FolderEntry {
  std::string name;
  std::optional<std::int64_t> last_write;
};

// The entries of a keystore folder.
Result<std::vector<FolderEntry>> list_folder(const std::filesystem::path& folder);
using FolderLister = Result<std::vector<FolderEntry>> (*)(const std::filesystem::path& folder);

// The backup set of the file called name: every entry whose name is UTF-8, begins with name and "."
// and does not end with ".tmp", whoever made it and whatever kind of entry it is; in listing order.
std::vector<FolderEntry> backup_entries(const std::vector<FolderEntry>& listing, std::string_view name);

// The members of a backup set to delete so that MAX_BACKUPS remain: the oldest by last-write time, an
// entry of unknown time counting as written at 1970-01-01, entries of equal time in listing order.
std::vector<std::string> backups_to_prune(std::vector<FolderEntry> backups);

// Deletes the oldest backups of the file called name in folder beyond MAX_BACKUPS. Best effort: a
// listing or a deletion that fails leaves more backups until a later pruning succeeds.
void prune_backups(const std::filesystem::path& folder, std::string_view name, FolderLister list = list_folder);

// The name a backup of keystore gets: its name (or "keystore.json" when that is not UTF-8), ".", the
// tag, "-" and the time stamp of now.
std::string backup_name(const std::filesystem::path& keystore, std::string_view tag, std::chrono::nanoseconds now);

// Moves keystore to its backup name (tag "removed" when a wallet is removed) and prunes the backups.
// An error means nothing was moved.
Status backup_keystore(const std::filesystem::path& keystore, std::string_view tag, std::chrono::nanoseconds now,
                       FolderLister list = list_folder);

// Puts bytes in place of keystore and keeps the file it replaces as a backup with tag. The new file is
// written and flushed first; the backup name then becomes a second name of the old file (a flushed copy
// of it where the file system has no second names); one rename finally brings the new file in. A reader,
// or a kill, finds the old or the new keystore at every moment, and any failure leaves the old keystore in
// place and no new backup.
Status replace_keeping_backup(const std::filesystem::path& keystore, std::string_view bytes, std::string_view tag,
                              std::chrono::nanoseconds now, FolderLister list = list_folder);

}  // namespace vltr::shell
