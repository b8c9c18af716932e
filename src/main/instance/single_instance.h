#pragma once
// The single-instance guard: the first launch of the program listens on a Unix socket in a private folder
// of the user (see socket_folder.h); a later launch finds it there, hands over its arguments and working
// directory, and ends once the running launch has taken them. Both sides check that the other end runs as
// the same user, and neither waits for the other longer than HANDOVER_LIMIT; nor does a launch wait
// longer than that for another one that holds the guard's lock file.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "main/instance/handover_message.h"

namespace vltr::shell {

// How long a hand-over may take as a whole, on either side: a later launch whose arguments are not
// taken by then gives up with an error, and the running launch drops a launch that has not sent
// everything by then. A later launch waits as long for the guard's lock file.
inline constexpr std::chrono::milliseconds HANDOVER_LIMIT{2000};

// The first launch's end of the guard. Removes its socket when destroyed.
class InstanceListener {
 public:
  InstanceListener(int fd, std::filesystem::path path, dev_t dev, ino_t ino);
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // Readable when a later launch is waiting; never blocks the caller on accepting.
  int fd() const { return fd_; }

  struct Accepted {
    int connection = -1;              // non-blocking, closed on exec, for the caller to close; -1: none
    bool no_descriptor_left = false;  // a launch may wait, but this process has no descriptor for it
  };
  // The connection of a later launch that waits; none when none waits, when it runs as another user, or
  // when the process (or the system) has no descriptor left, in which case the launch still waits.
  Accepted accept_launch();

  // Removes the socket's name, so that a later launch no longer finds this one (the launches already
  // waiting stay until the listener goes, and are then cut off).
  void withdraw();

 private:
  int fd_;
  std::filesystem::path path_;
  dev_t dev_;
  ino_t ino_;
};

struct InstanceClaim {
  std::unique_ptr<InstanceListener> listener;  // null: this launch handed over to the running one
};

// Becomes the first launch (a listener on "<identifier>.sock" in folder, replacing a stale socket of this
// user) or hands `ours` over to the running launch. The folder must belong to this user and be closed to
// everyone else; a socket of another user, or a running launch of another user, is an error.
Result<InstanceClaim> claim_single_instance(const std::filesystem::path& folder, std::string_view identifier,
                                            const Handover& ours);

}  // namespace vltr::shell
