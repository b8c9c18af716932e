#pragma once
// A folder of its own under the system's temporary folder, for tests that write files.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vltr::testing {

// Made at construction; removed with everything in it at destruction.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vltr-shell-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vltr::testing
