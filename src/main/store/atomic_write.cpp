/*
 * Replaces a file by staging a complete temporary beside it and renaming that over the target.
 * stage_file and stage_copy each pass a filler to stage_with, which owns the descriptor, flushes
 * it and removes the temporary on failure. The path it hands back goes to move_into_place. Errors
 * travel as std::error_code, where an empty code means success.
 */
#include "main/store/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "base/utf8.h"
#include "main/store/backup_timestamp.h"

namespace vltr::shell {

namespace {

// Call directly after the failing call, since a later one may overwrite errno.
std::error_code last_error() {
  return {errno, std::generic_category()};
}

// A bare name such as "keystore.json" has an empty parent, which open would reject.
std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

// A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
// remaining 6. An interrupted call took nothing and is repeated with the same bytes.
std::error_code write_all(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(file, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return last_error();
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return {};
}

// Creates the temporary file for target (never over an existing file), lets fill write it, and flushes
// it to the disk; on failure nothing is left behind.
std::error_code stage_with(const std::filesystem::path& target, std::chrono::nanoseconds now,
                           const std::function<std::error_code(int file)>& fill, std::filesystem::path& temporary) {
  const std::filesystem::path path = temporary_path_for(target, now);
  // With O_EXCL an existing name fails here, and the return below comes before any unlink, so that
  // file stays. The 0600 mode travels with the rename, so a replaced target ends up with it too.
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) return last_error();
  std::error_code failure = fill(file);
  // The flush must precede the rename, or a power loss could leave the target's name on incomplete
  // contents.
  if (!failure && ::fsync(file) != 0) failure = last_error();
  // The file is closed even after a failure, but the first error is the one reported.
  if (::close(file) != 0 && !failure) failure = last_error();
  if (failure) {
    ::unlink(path.c_str());
    return failure;
  }
  temporary = path;
  return {};
}

// Copies from the current offset of from to its end, without rewinding first.
std::error_code copy_all(int from, int to) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return last_error();
    if (got == 0) return {};
    if (const std::error_code failure = write_all(to, std::string_view(chunk, static_cast<std::size_t>(got)))) {
      return failure;
    }
  }
}

}  // namespace

std::filesystem::path temporary_path_for(const std::filesystem::path& target, std::chrono::nanoseconds now) {
  const std::string name = target.filename().string();
  const std::string shown = vltr::is_utf8(name) && !name.empty() ? name : "file";
  // Process ID and time keep names apart; two stagings of one target by one process with the same
  // now get the same name.
  return target.parent_path() / ("." + shown + "." + std::to_string(::getpid()) + "." + backup_timestamp(now) + ".tmp");
}

std::error_code stage_file(const std::filesystem::path& target, std::string_view bytes, std::chrono::nanoseconds now,
                           std::filesystem::path& temporary) {
  return stage_with(
      target, now, [&](int file) { return write_all(file, bytes); }, temporary);
}

std::error_code stage_copy(int source, const std::filesystem::path& target, std::chrono::nanoseconds now,
                           std::filesystem::path& temporary) {
  struct stat info {};
  if (::fstat(source, &info) != 0) return last_error();
  const auto copy = [&](int file) {
    if (const std::error_code failure = copy_all(source, file)) return failure;
    // Set after the copy, because writing would change the time again, and before stage_with
    // flushes. UTIME_OMIT leaves the access time alone.
    const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    return ::futimens(file, times) == 0 ? std::error_code() : last_error();
  };
  return stage_with(target, now, copy, temporary);
}

std::error_code move_into_place(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    // Saved before unlink, which may change errno.
    const std::error_code failure = last_error();
    ::unlink(temporary.c_str());
    return failure;
  }
  // The new contents are already in place, so a failed flush is not reported as a failed write.
  flush_folder(folder_of(target));
  return {};
}

std::error_code write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                                  std::chrono::nanoseconds now) {
  std::filesystem::path temporary;
  if (const std::error_code failure = stage_file(target, bytes, now, temporary)) return failure;
  return move_into_place(temporary, target);
}

void flush_folder(const std::filesystem::path& folder) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

}  // namespace vltr::shell
