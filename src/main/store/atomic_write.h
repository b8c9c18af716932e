#pragma once
// Writing a file so that a reader finds either the old or the new contents, never part of them: the
// bytes go to a new temporary file in the same folder, are flushed to the disk, and the temporary file
// is then renamed over the target in one step.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vltr::shell {

// ".", the target's name (or "file" when it is not UTF-8), ".", the process ID, ".", the time stamp of
// now and ".tmp", in the target's folder.
std::filesystem::path temporary_path_for(const std::filesystem::path& target, std::chrono::nanoseconds now);

// Creates the temporary file for target (never over an existing file), writes bytes into it and flushes
// it to the disk; on success temporary names the finished file, on failure nothing is left behind.
std::error_code stage_file(const std::filesystem::path& target, std::string_view bytes, std::chrono::nanoseconds now,
                           std::filesystem::path& temporary);

// As stage_file, with a copy of the bytes of the file open as source, which keeps its last-write time.
std::error_code stage_copy(int source, const std::filesystem::path& target, std::chrono::nanoseconds now,
                           std::filesystem::path& temporary);

// Renames a staged file over target in one step and flushes the folder; on failure the staged file is
// removed and target is untouched.
std::error_code move_into_place(const std::filesystem::path& temporary, const std::filesystem::path& target);

// stage_file and move_into_place: the raw file-system error on failure, with target untouched.
std::error_code write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                                  std::chrono::nanoseconds now);

// Flushes a folder's entries to the disk, so that a rename in it survives a power loss; best effort.
void flush_folder(const std::filesystem::path& folder);

}  // namespace vltr::shell
