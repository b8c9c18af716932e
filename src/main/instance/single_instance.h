#pragma once
// The single-instance guard: the first launch of the program listens on a Unix socket in the user's
// private runtime folder; a later launch finds it there, hands over its arguments and working directory,
// and ends. Both sides check that the other end runs as the same user.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signer/result.h"

namespace vltr::shell {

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

  // Takes one waiting launch and what it sent. Nothing when none is waiting, when it runs as another
  // user, or when its message is malformed or too long; the connection is closed in every case.
  std::optional<Handover> accept_handover();

 private:
  int fd_;
  std::filesystem::path path_;
  dev_t dev_;
  ino_t ino_;
};

struct InstanceClaim {
  std::unique_ptr<InstanceListener> listener;  // null: this launch handed over to the running one
};

// The folder of the guard's socket: XDG_RUNTIME_DIR when it is an absolute path; otherwise a folder of
// this user under /tmp named after the identifier, created when missing.
Result<std::filesystem::path> instance_socket_folder(const char* xdg_runtime_dir, std::string_view identifier);

// Becomes the first launch (a listener on "<identifier>.sock" in folder, replacing a stale socket of this
// user) or hands `ours` over to the running launch. The folder must belong to this user and be closed to
// everyone else; a socket of another user, or a running launch of another user, is an error.
Result<InstanceClaim> claim_single_instance(const std::filesystem::path& folder, std::string_view identifier,
                                            const Handover& ours);

}  // namespace vltr::shell
