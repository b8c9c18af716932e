#pragma once
// The installer on disk and its start: written where no other user can predict, read or replace it, held
// open, and started from what is held open, so that what runs is the file that was written whatever
// becomes of its name; started on its own, so that it outlives this process.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/owned_fd.h"
#include "base/result.h"

namespace vltr::updater {

// An installer written to disk: its path, and the file itself, held open for reading (close-on-exec).
class WrittenInstaller {
 public:
  WrittenInstaller(std::filesystem::path path, OwnedFd descriptor)
      : path_(std::move(path)), descriptor_(std::move(descriptor)) {}

  // The name it was written under, which another may have taken since.
  const std::filesystem::path& path() const { return path_; }
  int descriptor() const { return descriptor_.get(); }

 private:
  std::filesystem::path path_;
  OwnedFd descriptor_;
};

// Success when no user but this one (and the super-user) can rename or replace what is made in folder:
// it belongs to one of them, and only its owner may write it or it has the sticky bit. Otherwise the
// reason, naming the folder.
Status check_temp_root(const std::filesystem::path& folder);

// Writes package as an executable file into a new folder under temp_root that only this user may enter
// (mode 0700, created exclusively under a random name) and keeps it open; the installer, or the reason it
// could not be written, in which case nothing is left behind.
Result<WrittenInstaller> write_installer(const std::filesystem::path& temp_root, std::string_view package);

// Removes the installer that write_installer wrote, and its folder, by name.
void remove_installer(const WrittenInstaller& installer);

// Success when the file the installer holds open holds exactly `verified`; otherwise why not.
Status check_unchanged(const WrittenInstaller& installer, std::string_view verified);

// Starts the file the installer holds open, with args, in a session of its own, with default signal handling, with
// standard input, output and error as its only descriptors, and with this process's environment less the variables
// named in `unset`; does not wait for it. An error when it could not be started.
Status start_detached(const WrittenInstaller& installer, const std::vector<std::string>& args,
                      const std::vector<std::string>& unset = {});

}  // namespace vltr::updater
