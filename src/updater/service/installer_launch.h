#pragma once
// The installer on disk and its start: written where no other user can predict, read or replace it,
// then started on its own, so that it outlives this process.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vltr::updater {

// Writes package as an executable file into a new folder under temp_root that only this user may enter
// (mode 0700, created exclusively under a random name); the file's path, or the reason it could not be
// written, in which case nothing is left behind.
Result<std::filesystem::path> write_installer(const std::filesystem::path& temp_root, std::string_view package);

// Removes the installer that write_installer wrote, and its folder.
void remove_installer(const std::filesystem::path& installer);

// Starts program with args in a session of its own, with default signal handling, and with this process's
// environment less the variables named in `unset`; does not wait for it. An error when it could not be
// started.
Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& unset = {});

}  // namespace vltr::updater
