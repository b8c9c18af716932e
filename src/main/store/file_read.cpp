#include "main/store/file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "main/store/ks_io_error.h"
#include "signer/json/json.h"

namespace vltr::shell {

Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path, std::size_t max_bytes) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return ks_io({errno, std::generic_category()});
  }
  std::string text;
  char chunk[8192];
  while (text.size() <= max_bytes) {
    const ssize_t got = ::read(file, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::error_code failure(errno, std::generic_category());
      ::close(file);
      return ks_io(failure);
    }
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(file);
  if (text.size() > max_bytes) {
    text.resize(max_bytes + 1);
    return std::optional<std::string>(std::move(text));
  }
  if (!json::is_utf8(text)) return error("E_KS_IO: stream did not contain valid UTF-8");
  return std::optional<std::string>(std::move(text));
}

}  // namespace vltr::shell
