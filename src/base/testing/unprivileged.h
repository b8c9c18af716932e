#pragma once
// Runs a piece of a test as a user without privileges, so that file permissions mean something even when
// the tests run as the super-user (as CI does): there the piece runs in a child process that has become
// the unprivileged user "nobody" (65534); otherwise it runs as it is.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vltr::testing {

inline constexpr uid_t NOBODY = 65534;

// piece's text, or "(the unprivileged child failed)" when the child could not give it.
inline std::string as_unprivileged_user(const std::function<std::string()>& piece) {
  if (::geteuid() != 0) return piece();
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "(the unprivileged child failed)";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    return "(the unprivileged child failed)";
  }
  if (child == 0) {
    ::close(pipe_ends[0]);
    // Root's supplementary groups go too: the child must hold no right of root's.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
        ::setresuid(NOBODY, NOBODY, NOBODY) != 0)
      ::_exit(1);
    const std::string text = piece();
    const bool sent = ::write(pipe_ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the unprivileged child failed)";
  return text;
}

}  // namespace vltr::testing
