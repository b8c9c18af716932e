#include "main/store/keystore_backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/utf8.h"
#include "main/store/atomic_write.h"
#include "main/store/backup_timestamp.h"
#include "main/store/keystore_folder.h"
#include "main/store/ks_io_error.h"

namespace vltr::shell {

namespace {

std::error_code last_error() {
  return {errno, std::generic_category()};
}

std::string stored_name(const std::filesystem::path& keystore) {
  const std::string name = keystore.filename().string();
  return vltr::is_utf8(name) ? name : KEYSTORE_FILE_NAME;
}

std::optional<std::int64_t> last_write_of(int folder, const char* name) {
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool links_unsupported(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

// Writes a copy of keystore (its bytes and last-write time, so that pruning orders it as the file it
// copies) under the name backup, through a flushed temporary file: the backup name never holds part of
// a keystore. Never over an existing entry; the keystore lock keeps other saves from taking the name.
std::error_code copy_to_backup(const std::filesystem::path& keystore, const std::filesystem::path& backup,
                               std::chrono::nanoseconds now) {
  struct stat info {};
  if (::lstat(backup.c_str(), &info) == 0) return std::make_error_code(std::errc::file_exists);
  const int source = ::open(keystore.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (source < 0) return last_error();
  std::filesystem::path staged;
  const std::error_code copied = stage_copy(source, backup, now, staged);
  ::close(source);
  if (copied) return copied;
  if (::rename(staged.c_str(), backup.c_str()) != 0) {
    const std::error_code failure = last_error();
    ::unlink(staged.c_str());
    return failure;
  }
  return {};
}

}  // namespace

Result<std::vector<FolderEntry>> list_folder(const std::filesystem::path& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return ks_io(last_error());
  std::vector<FolderEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      entries.push_back({std::string(name), last_write_of(::dirfd(listing), entry->d_name)});
    }
    errno = 0;
  }
  const int failure = errno;
  ::closedir(listing);
  if (failure != 0) return ks_io({failure, std::generic_category()});
  return entries;
}

std::vector<FolderEntry> backup_entries(const std::vector<FolderEntry>& listing, std::string_view name) {
  const std::string prefix = std::string(name) + ".";
  std::vector<FolderEntry> backups;
  for (const FolderEntry& entry : listing) {
    if (!vltr::is_utf8(entry.name)) continue;
    if (!entry.name.starts_with(prefix) || entry.name.ends_with(".tmp")) continue;
    backups.push_back(entry);
  }
  return backups;
}

std::vector<std::string> backups_to_prune(std::vector<FolderEntry> backups) {
  if (backups.size() <= MAX_BACKUPS) return {};
  std::stable_sort(backups.begin(), backups.end(), [](const FolderEntry& a, const FolderEntry& b) {
    return a.last_write.value_or(0) < b.last_write.value_or(0);
  });
  std::vector<std::string> oldest;
  for (std::size_t i = 0; i < backups.size() - MAX_BACKUPS; ++i) oldest.push_back(backups[i].name);
  return oldest;
}

void prune_backups(const std::filesystem::path& folder, std::string_view name, FolderLister list) {
  const Result<std::vector<FolderEntry>> listing = list(folder);
  if (!listing) return;
  for (const std::string& old : backups_to_prune(backup_entries(*listing, name))) {
    // unlink, never a recursive removal: an entry that is a folder fails here and stays.
    ::unlink((folder / old).c_str());
  }
}

std::string backup_name(const std::filesystem::path& keystore, std::string_view tag, std::chrono::nanoseconds now) {
  return stored_name(keystore) + "." + std::string(tag) + "-" + backup_timestamp(now);
}

Status backup_keystore(const std::filesystem::path& keystore, std::string_view tag, std::chrono::nanoseconds now,
                       FolderLister list) {
  const std::filesystem::path folder = keystore.parent_path();
  if (folder.empty()) return error("E_KS_IO: no dir");
  const std::filesystem::path backup = folder / backup_name(keystore, tag, now);
  if (::rename(keystore.c_str(), backup.c_str()) != 0) return ks_io(last_error());
  flush_folder(folder);
  // The move stands whatever the pruning finds: the wallet is in its backup and the caller's work is done.
  prune_backups(folder, stored_name(keystore), list);
  return {};
}

Status replace_keeping_backup(const std::filesystem::path& keystore, std::string_view bytes, std::string_view tag,
                              std::chrono::nanoseconds now, FolderLister list) {
  const std::filesystem::path folder = keystore.parent_path();
  if (folder.empty()) return error("E_KS_IO: no dir");
  std::filesystem::path staged;
  if (const std::error_code failure = stage_file(keystore, bytes, now, staged)) return ks_io(failure);
  const std::filesystem::path backup = folder / backup_name(keystore, tag, now);

  if (::link(keystore.c_str(), backup.c_str()) == 0) {
    // The old keystore now has its backup name as a second name, not a copy; one rename gives the keystore name to the
    // new file and leaves the old one under the backup name alone.
    if (const std::error_code failure = move_into_place(staged, keystore)) {
      ::unlink(backup.c_str());
      return ks_io(failure);
    }
  } else {
    const int link_failure = errno;
    if (!links_unsupported(link_failure)) {
      ::unlink(staged.c_str());
      return ks_io({link_failure, std::generic_category()});
    }
    // A file system without second names: a copy of the old keystore takes the backup name, and only then
    // does the staged file replace the old one, in one rename. keystore.json names a whole keystore at
    // every moment; a kill in between leaves the old one and a copy of it.
    if (const std::error_code failure = copy_to_backup(keystore, backup, now)) {
      ::unlink(staged.c_str());
      return ks_io(failure);
    }
    if (const std::error_code failure = move_into_place(staged, keystore)) {
      ::unlink(backup.c_str());
      return ks_io(failure);
    }
  }
  // move_into_place has flushed the folder, the backup's name with it.
  prune_backups(folder, stored_name(keystore), list);
  return {};
}

}  // namespace vltr::shell
