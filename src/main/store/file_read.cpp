#include "main/store/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/utf8.h"
#include "main/store/ks_io_error.h"

namespace vltr::shell {

namespace {

const char* const kNotText = "E_KS_IO: stream did not contain valid UTF-8";

// How far a file over the limit is read to tell text from other bytes. The keystore is read on the main
// thread: a huge (or sparse) file read to its end would hold the window for as long. Past this a file is
// refused by its size alone, whatever its later bytes are.
constexpr std::size_t kTextCheckBytes = 16 * 1024 * 1024;

// How many bytes at the end of `bytes` begin a UTF-8 sequence that the next read may complete (0 to 3).
std::size_t incomplete_tail(std::string_view bytes) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its sequence began further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// Reads the open regular file to its end, or to kTextCheckBytes when it is longer (whether a file is text
// depends on all its bytes): keeps its first max_bytes + 1 bytes and checks every byte read for UTF-8.
Result<std::string> read_text(int file, std::size_t max_bytes) {
  std::string kept;
  std::string unchecked;  // the bytes after the last complete character read so far
  char chunk[8192];
  for (std::size_t read_so_far = 0;;) {
    if (read_so_far >= std::max(kTextCheckBytes, max_bytes + 1)) return kept;
    const ssize_t got = ::read(file, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ks_io({errno, std::generic_category()});
    if (got == 0) break;
    read_so_far += static_cast<std::size_t>(got);
    const std::string_view bytes(chunk, static_cast<std::size_t>(got));
    if (kept.size() <= max_bytes) kept.append(bytes.substr(0, std::min(bytes.size(), max_bytes + 1 - kept.size())));
    unchecked.append(bytes);
    const std::size_t complete = unchecked.size() - incomplete_tail(unchecked);
    if (!vltr::is_utf8(std::string_view(unchecked).substr(0, complete))) return error(kNotText);
    unchecked.erase(0, complete);
  }
  // A character cut off by the end of the file.
  if (!unchecked.empty()) return error(kNotText);
  return kept;
}

constexpr const char* kNotARegularFile = "E_KS_IO: not a regular file";

}  // namespace

Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path, std::size_t max_bytes) {
  // The open never waits (a pipe or a device there would hold the caller, the main thread among them,
  // until someone writes) and never follows a last symbolic link: the keystore is the file of that name.
  const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    if (errno == ELOOP) return error(kNotARegularFile);  // a symbolic link
    return ks_io({errno, std::generic_category()});
  }
  struct stat info {};
  if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(file);
    return error(kNotARegularFile);
  }
  Result<std::string> text = read_text(file, max_bytes);
  ::close(file);
  if (!text) return text.take_error();
  return std::optional<std::string>(std::move(text).value());
}

}  // namespace vltr::shell
