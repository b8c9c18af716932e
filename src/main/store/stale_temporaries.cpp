/*
 * Picks abandoned temporary files out of a folder listing and unlinks them. The choice rests only
 * on the listing, name, process ID and time passed in, so it can be tried on made-up entries; the
 * removal supplies the real listing and process ID. An entry has to pass the name, process and age
 * checks in turn.
 */
#include "main/store/stale_temporaries.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

namespace vltr::shell {

namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process ID in a temporary file's name: the part between the last two dots before ".tmp".
std::optional<std::string_view> process_of(std::string_view entry) {
  // The caller has already checked for the ".tmp" ending; remove_suffix on a shorter view would be
  // undefined.
  entry.remove_suffix(std::string_view(".tmp").size());
  const std::size_t stamp = entry.rfind('.');
  // At stamp 0, stamp - 1 would wrap round and the next search would cover the whole text.
  if (stamp == std::string_view::npos || stamp == 0) return std::nullopt;
  const std::size_t process = entry.rfind('.', stamp - 1);
  if (process == std::string_view::npos) return std::nullopt;
  // ".keystore.json.4242.1699999880-000000000" yields "4242".
  const std::string_view digits = entry.substr(process + 1, stamp - process - 1);
  if (!all_digits(digits)) return std::nullopt;
  return digits;
}

}  // namespace

std::vector<std::string> stale_temporaries(const std::vector<FolderEntry>& listing, std::string_view name, pid_t ours,
                                           std::chrono::nanoseconds now) {
  const std::string prefix = "." + std::string(name) + ".";
  const std::string our_process = std::to_string(ours);
  const std::int64_t written_before = (now - STALE_TEMPORARY_AGE).count();
  std::vector<std::string> stale;
  for (const FolderEntry& entry : listing) {
    if (!entry.name.starts_with(prefix) || !entry.name.ends_with(".tmp")) continue;
    const std::optional<std::string_view> process = process_of(entry.name);
    if (!process || *process == our_process) continue;
    // Strict: a file written exactly one minute before now stays.
    if (!entry.last_write || *entry.last_write >= written_before) continue;
    stale.push_back(entry.name);
  }
  return stale;
}

void remove_stale_temporaries(const std::filesystem::path& folder, std::string_view name, std::chrono::nanoseconds now,
                              FolderLister list) {
  const Result<std::vector<FolderEntry>> listing = list(folder);
  // A folder that cannot be listed is left as it is, and the caller is not told.
  if (!listing) return;
  // unlink, never a recursive removal: a folder of that name stays.
  for (const std::string& stale : stale_temporaries(*listing, name, ::getpid(), now))
    ::unlink((folder / stale).c_str());
}

}  // namespace vltr::shell
