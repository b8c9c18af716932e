#pragma once
// The single-instance guard: the first launch of the program listens on a Unix socket in a private folder
// of the user (see socket_folder.h); a later launch finds it there, hands over its arguments and working
// directory, and ends. Both sides check that the other end runs as the same user, and neither waits for
// the other longer than HANDOVER_LIMIT.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vltr::shell {

// How long a hand-over may take as a whole, on either side: a later launch that cannot connect by then
// gives up with an error (one that has connected and sent its arguments stops waiting for them to be
// taken), and the running launch drops a launch that has not sent everything by then.
inline constexpr std::chrono::milliseconds HANDOVER_LIMIT{2000};

struct Handover {
  std::vector<std::string> args;
  std::string cwd;
};

// The first launch's end of the guard. Removes its socket when destroyed.
class InstanceListener {
 public:
  InstanceListener(int fd, std::filesystem::path path, dev_t dev, ino_t ino);
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // Readable when a later launch is waiting; never blocks the caller on accepting.
  int fd() const { return fd_; }

  // Takes one waiting launch and what it sent within limit. Nothing when none is waiting, when it runs as
  // another user, when its message is malformed or too long, when it has not sent all of it and closed its
  // side within limit, or when stop (a descriptor, if not -1) becomes readable meanwhile; the connection is
  // closed in every case.
  std::optional<Handover> accept_handover(std::chrono::milliseconds limit = HANDOVER_LIMIT, int stop = -1);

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
