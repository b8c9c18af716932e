#pragma once
// Reading a stored file whole, telling a missing file apart from one that cannot be read.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace vltr::shell {

// The file's text; nothing when the file does not exist; or "E_KS_IO: " and the detail, among them
// "stream did not contain valid UTF-8" when any byte of the file is not UTF-8, and "not a regular file"
// (a pipe, a device, a folder, or a symbolic link, which is never followed; none of them makes the caller
// wait). At most max_bytes + 1 bytes are kept: a longer text gives its first max_bytes + 1 bytes, which
// every caller then refuses by their size alone. A file over the limit is checked for UTF-8 up to 16 MiB
// only; a longer one is taken as such a text without reading further.
Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace vltr::shell
