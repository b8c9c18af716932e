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

#include "base/owned_fd.h"
#include "main/instance/socket_folder.h"

namespace vltr::shell {
namespace {

constexpr int CLAIM_ATTEMPTS = 3;
// How long a later launch pauses before it tries again to take the guard's lock file (the system offers no
// wait for it with a limit).
constexpr auto LOCK_RETRY = std::chrono::milliseconds(10);

using Clock = std::chrono::steady_clock;

Error system_error(const std::string& what, int code = errno) {
  return error(what + ": " + std::strerror(code));
}

bool peer_is_this_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Waits until fd is ready for events, at the latest until deadline; false when the deadline passed first.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int rc = poll(&p, 1, static_cast<int>(left));
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0;
  }
}

// Connects fd to addr, at the latest by deadline: 0 or the error (ETIMEDOUT for the deadline). While the
// running launch has as many launches waiting as it takes, the connect waits in line with the others.
int connect_by(int fd, const sockaddr_un& addr, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ETIMEDOUT;
    const timeval limit{static_cast<time_t>(left / 1'000'000), static_cast<suseconds_t>(left % 1'000'000)};
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) return errno;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return 0;
    if (errno == EAGAIN) return ETIMEDOUT;
    if (errno != EINTR) return errno;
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

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof addr.sun_path) return error("socket path too long: " + path.string());
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  return addr;
}

enum class HandOver {
  taken,           // the running launch has our arguments
  nobody_listens,  // a socket left behind by a launch that has ended
  not_taken,       // the running launch closed the connection without taking them: it is ending
};

Error not_answering() {
  return error("the running program does not take the hand-over");
}

// "1,234,567": the digits in groups of three.
std::string grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t end = digits.size(); end > 3; end -= 3) digits.insert(end - 3, ",");
  return digits;
}

// The running launch drops a hand-over beyond MAX_HANDOVER_BYTES: trying again could not help.
Error too_long(std::size_t bytes) {
  return error("arguments too long to hand over: " + grouped(bytes) + " bytes, at most " +
               std::to_string(MAX_HANDOVER_BYTES / 1024) + " KiB");
}

// The running launch's answer: it sends HANDOVER_TAKEN and closes, or closes (or is cut off) without.
Result<HandOver> answer_of(int fd, Clock::time_point deadline) {
  for (;;) {
    char answer = 0;
    const ssize_t n = recv(fd, &answer, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!wait_for(fd, POLLIN, deadline)) return not_answering();
      continue;
    }
    return n == 1 && answer == HANDOVER_TAKEN ? HandOver::taken : HandOver::not_taken;
  }
}

// Hands over to the launch listening at addr, within HANDOVER_LIMIT from the connect on.
Result<HandOver> hand_over(const sockaddr_un& addr, const Handover& ours) {
  const Clock::time_point deadline = Clock::now() + HANDOVER_LIMIT;
  OwnedFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return system_error("socket");
  const int failure = connect_by(fd.get(), addr, deadline);
  // Refused, or the name gone since it was seen: a running launch that is ending withdraws it first.
  if (failure == ECONNREFUSED || failure == ENOENT) return HandOver::nobody_listens;
  if (failure == ETIMEDOUT) return not_answering();
  if (failure != 0) return system_error("connect", failure);
  if (!peer_is_this_user(fd.get())) return error("the running program belongs to another user");
  // Checked only once a launch is known to run: a launch that finds none starts, whatever its arguments.
  const std::string message = encode_handover(ours);
  if (message.size() > MAX_HANDOVER_BYTES) return too_long(message.size());
  if (fcntl(fd.get(), F_SETFL, O_NONBLOCK) != 0) return system_error("fcntl");
  if (!send_all(fd.get(), message, deadline) || shutdown(fd.get(), SHUT_WR) != 0)
    return Clock::now() >= deadline ? Result<HandOver>(not_answering()) : HandOver::not_taken;
  return answer_of(fd.get(), deadline);
}

// Takes the lock on fd, waiting until deadline at most: 0, ETIMEDOUT or the error.
int lock_by(int fd, Clock::time_point deadline) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (Clock::now() + LOCK_RETRY >= deadline) return ETIMEDOUT;
    std::this_thread::sleep_for(LOCK_RETRY);
  }
}

// Takes the lock on lock_path, waiting HANDOVER_LIMIT at most for a process that holds it.
Result<OwnedFd> take_claim_lock(const std::filesystem::path& lock_path) {
  OwnedFd lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (lock.get() < 0) return system_error(lock_path.string());
  const int failure = lock_by(lock.get(), Clock::now() + HANDOVER_LIMIT);
  if (failure == ETIMEDOUT) return error("another process holds " + lock_path.string());
  if (failure != 0) return system_error("lock " + lock_path.string(), failure);
  return lock;
}

}  // namespace

InstanceListener::InstanceListener(int fd, std::filesystem::path path, dev_t dev, ino_t ino)
    : fd_(fd), path_(std::move(path)), dev_(dev), ino_(ino) {}

InstanceListener::~InstanceListener() {
  withdraw();
  close(fd_);
}

void InstanceListener::withdraw() {
  struct stat st {};
  // Only our own socket goes: a later first launch may already have replaced it.
  if (lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) unlink(path_.c_str());
}

InstanceListener::Accepted InstanceListener::accept_launch() {
  OwnedFd peer(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (peer.get() < 0) return {.no_descriptor_left = errno == EMFILE || errno == ENFILE};
  return {.connection = peer_is_this_user(peer.get()) ? peer.release() : -1};
}

Result<InstanceClaim> claim_single_instance(const std::filesystem::path& folder, std::string_view identifier,
                                            const Handover& ours) {
  if (Status private_folder = check_private_folder(folder); !private_folder) return private_folder.take_error();
  const std::filesystem::path path = folder / (std::string(identifier) + ".sock");
  const auto addr = socket_address(path);
  if (!addr) return addr.take_error();
  // Launches claim one at a time, so that two of them never both replace a stale socket.
  const auto lock = take_claim_lock(folder / (std::string(identifier) + ".lock"));
  if (!lock) return lock.take_error();

  for (int attempt = 0; attempt < CLAIM_ATTEMPTS; ++attempt) {
    OwnedFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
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
    if (*handed == HandOver::taken) return InstanceClaim{nullptr};
    // A launch that is ending withdraws its socket before it cuts off the launches waiting on it.
    if (*handed == HandOver::nobody_listens) unlink(path.c_str());
  }
  return error("cannot claim " + path.string());
}

}  // namespace vltr::shell
