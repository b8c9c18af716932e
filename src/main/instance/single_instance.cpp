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
#include <thread>
#include <utility>

#include "main/instance/socket_folder.h"

namespace vltr::shell {
namespace {

// A launch sends its working directory and then each argument, every one ended by a NUL byte.
constexpr std::size_t MAX_HANDOVER_BYTES = 64 * 1024;
constexpr int CLAIM_ATTEMPTS = 3;
// How often a later launch tries again to connect while the running launch has too many launches waiting.
constexpr auto CONNECT_RETRY = std::chrono::milliseconds(10);

using Clock = std::chrono::steady_clock;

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

// Waits until fd is ready for events, at the latest until deadline; false when the deadline passed first
// or when stop (if not -1) became readable.
bool wait_for(int fd, short events, Clock::time_point deadline, int stop = -1) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
    const int rc = poll(p, stop < 0 ? 1 : 2, static_cast<int>(left));
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0 && p[1].revents == 0;
  }
}

bool send_all(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!wait_for(fd, POLLOUT, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Everything the other end sends until it closes its side; nothing when that takes past deadline, when
// stop becomes readable, or beyond MAX_HANDOVER_BYTES.
std::optional<std::string> receive_all(int fd, Clock::time_point deadline, int stop = -1) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!wait_for(fd, POLLIN, deadline, stop)) return std::nullopt;
      continue;
    }
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > MAX_HANDOVER_BYTES) return std::nullopt;
  }
}

// Connects fd (non-blocking) to addr by deadline: 0 or the error. While the running launch has as many
// launches waiting as it takes, a connection is refused for the moment (EAGAIN) and tried again.
int connect_by(int fd, const sockaddr_un& addr, Clock::time_point deadline) {
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    if (Clock::now() + CONNECT_RETRY >= deadline) return ETIMEDOUT;
    std::this_thread::sleep_for(CONNECT_RETRY);
  }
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

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof addr.sun_path) return error("socket path too long: " + path.string());
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  return addr;
}

// Hands over to the launch listening at addr, within HANDOVER_LIMIT from the connect on. True when it
// did; false when nobody listens there.
Result<bool> hand_over(const sockaddr_un& addr, const Handover& ours) {
  const Clock::time_point deadline = Clock::now() + HANDOVER_LIMIT;
  Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return system_error("socket");
  if (const int failure = connect_by(fd.get(), addr, deadline); failure != 0) {
    if (failure == ECONNREFUSED) return false;
    if (failure == ETIMEDOUT) return error("the running program does not take the hand-over");
    return system_error("connect", failure);
  }
  if (!peer_is_this_user(fd.get())) return error("the running program belongs to another user");
  // The running launch closes the connection once it has read everything; whether it does so in time
  // or not, this launch has handed over.
  if (send_all(fd.get(), encode(ours), deadline) && shutdown(fd.get(), SHUT_WR) == 0)
    (void)receive_all(fd.get(), deadline);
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

std::optional<Handover> InstanceListener::accept_handover(std::chrono::milliseconds limit, int stop) {
  const Clock::time_point deadline = Clock::now() + limit;
  Fd peer(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (peer.get() < 0 || !peer_is_this_user(peer.get())) return std::nullopt;
  const auto bytes = receive_all(peer.get(), deadline, stop);
  return bytes ? decode(*bytes) : std::nullopt;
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
