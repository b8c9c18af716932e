#pragma once
// What the instance tests do as a later launch or another client would on the instance socket: connect,
// and send slowly.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace vltr::shell::testing {

// A connection to the socket at path; -1 when it is refused (or, with SOCK_NONBLOCK, would have to wait).
inline int connect_to(const std::filesystem::path& path, int flags = 0) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | flags, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends a byte every 100 ms for `seconds`, or until the other end has gone.
inline void trickle(int fd, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace vltr::shell::testing
