#pragma once
// A later launch's claim of the single-instance guard, made in a child process so that a claim that
// blocks cannot hold the test.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "main/instance/single_instance.h"

namespace vltr::shell::testing {

struct TimedClaim {
  std::string outcome;  // "handed over", "listening", the error text, or "blocked"
  std::chrono::steady_clock::duration took;
};

// claim_single_instance in a child process, which is killed if it has not ended within ten seconds.
inline TimedClaim timed_claim(const std::filesystem::path& folder, std::string_view identifier) {
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  // kill(-1, …) below would reach every process of this user.
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return {"fork failed", {}};
  }
  if (child == 0) {
    // A later launch is a process of its own: it holds none of the running launch's descriptors.
    close_range(3, pipe_ends[1] - 1, 0);
    close_range(pipe_ends[1] + 1, ~0U, 0);
    const auto claim = claim_single_instance(folder, identifier, {{"wallet"}, "/"});
    const std::string text = !claim ? claim.error() : claim->listener ? "listening" : "handed over";
    (void)!write(pipe_ends[1], text.data(), text.size());
    _exit(0);
  }
  close(pipe_ends[1]);
  TimedClaim result{"blocked", {}};
  pollfd p{pipe_ends[0], POLLIN, 0};
  if (poll(&p, 1, 10'000) == 1) {
    char text[512];
    const ssize_t got = read(pipe_ends[0], text, sizeof text);
    result.outcome.assign(text, got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  result.took = std::chrono::steady_clock::now() - started;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipe_ends[0]);
  return result;
}

}  // namespace vltr::shell::testing
