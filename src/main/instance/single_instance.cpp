#include "main/instance/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vltr::shell {
namespace {

// A launch sends its working directory and then each argument, every one ended by a NUL byte.
constexpr std::size_t MAX_HANDOVER_BYTES = 64 * 1024;
// How long either side waits for the other to finish its part of the hand-over.
constexpr int HANDOVER_WAIT_MS = 2000;
constexpr int CLAIM_ATTEMPTS = 3;

Error system_error(const std::string& what, int code = errno) {
  return error(what + ": " + std::strerror(code));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool peer_is_this_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

bool wait_for(int fd, short events) {
  pollfd p{fd, events, 0};
  int rc;
  do rc = poll(&p, 1, HANDOVER_WAIT_MS);
  while (rc < 0 && errno == EINTR);
  return rc > 0;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> receive_all(int fd) {
  std::string bytes;
  char buffer[4096];
  while (wait_for(fd, POLLIN)) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > MAX_HANDOVER_BYTES) return std::nullopt;
  }
  return std::nullopt;
}

std::string encode(const Handover& h) {
  std::string bytes = h.cwd + '\0';
  for (const std::string& arg : h.args) bytes += arg + '\0';
  return bytes;
}

std::optional<Handover> decode(std::string_view bytes) {
  if (bytes.empty() || bytes.back() != '\0') return std::nullopt;
  Handover h;
  bool first = true;
  while (!bytes.empty()) {
    const auto end = bytes.find('\0');
    std::string field(bytes.substr(0, end));
    if (first)
      h.cwd = std::move(field);
    else
      h.args.push_back(std::move(field));
    first = false;
    bytes.remove_prefix(end + 1);
  }
  return h;
}

Status check_private_folder(const std::filesystem::path& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return system_error(folder.string());
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return error(folder.string() + " is not a folder of this user closed to others");
  return {};
}

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof addr.sun_path) return error("socket path too long: " + path.string());
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  return addr;
}

// Hands over to the launch listening at addr. True when it did; false when nobody listens there.
Result<bool> hand_over(const sockaddr_un& addr, const Handover& ours) {
  Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return system_error("socket");
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == ECONNREFUSED) return false;
    return system_error("connect");
  }
  if (!peer_is_this_user(fd.get())) return error("the running program belongs to another user");
  // The running launch closes the connection once it has read everything; whether it does so in time
  // or not, this launch has handed over.
  if (send_all(fd.get(), encode(ours)) && shutdown(fd.get(), SHUT_WR) == 0) (void)receive_all(fd.get());
  return true;
}

}  // namespace

InstanceListener::InstanceListener(int fd, std::filesystem::path path, dev_t dev, ino_t ino)
    : fd_(fd), path_(std::move(path)), dev_(dev), ino_(ino) {}

InstanceListener::~InstanceListener() {
  struct stat st {};
  // Only our own socket goes: a later first launch may already have replaced it.
  if (lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) unlink(path_.c_str());
  close(fd_);
}

std::optional<Handover> InstanceListener::accept_handover() {
  Fd peer(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
  if (peer.get() < 0 || !peer_is_this_user(peer.get())) return std::nullopt;
  const auto bytes = receive_all(peer.get());
  return bytes ? decode(*bytes) : std::nullopt;
}

Result<std::filesystem::path> instance_socket_folder(const char* xdg_runtime_dir, std::string_view identifier) {
  if (xdg_runtime_dir && xdg_runtime_dir[0] == '/') return std::filesystem::path(xdg_runtime_dir);
  std::filesystem::path folder =
      std::filesystem::path("/tmp") / (std::string(identifier) + "-" + std::to_string(geteuid()));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return system_error(folder.string());
  return folder;
}

Result<InstanceClaim> claim_single_instance(const std::filesystem::path& folder, std::string_view identifier,
                                            const Handover& ours) {
  if (Status private_folder = check_private_folder(folder); !private_folder) return private_folder.take_error();
  const std::filesystem::path path = folder / (std::string(identifier) + ".sock");
  const auto addr = socket_address(path);
  if (!addr) return addr.take_error();
  // Launches claim one at a time, so that two of them never both replace a stale socket.
  const std::filesystem::path lock_path = folder / (std::string(identifier) + ".lock");
  Fd lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (lock.get() < 0) return system_error(lock_path.string());
  while (flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) return system_error("lock " + lock_path.string());

  for (int attempt = 0; attempt < CLAIM_ATTEMPTS; ++attempt) {
    Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) return system_error("socket");
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0) {
      struct stat st {};
      if (listen(fd.get(), 16) != 0 || lstat(path.c_str(), &st) != 0) return system_error("listen");
      return InstanceClaim{std::make_unique<InstanceListener>(fd.release(), path, st.st_dev, st.st_ino)};
    }
    if (errno != EADDRINUSE) return system_error("bind " + path.string());

    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;  // removed meanwhile: try again
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return error(path.string() + " is not a socket of this user");
    const auto handed = hand_over(*addr, ours);
    if (!handed) return handed.take_error();
    if (*handed) return InstanceClaim{nullptr};
    unlink(path.c_str());  // a socket left behind by a launch that has ended
  }
  return error("cannot claim " + path.string());
}

}  // namespace vltr::shell
