#include "main/instance/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

constexpr const char* kId = "com.veltranoma.wallet";

// Binds a socket at path, then lets go of it, as a launch that crashed leaves its socket behind.
void leave_stale_socket(const std::filesystem::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

// Runs `first` in a child process (the running launch) and reports through a pipe when it listens.
class FirstLaunch {
 public:
  template <class Body>
  explicit FirstLaunch(Body body) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      _exit(body(ready[1]));
    }
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);  // the child listens from here on
    close(ready[0]);
  }
  int exit_code() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_;
};

using Clock = std::chrono::steady_clock;

int connect_to(const std::filesystem::path& path, int flags = 0) {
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
void trickle(int fd, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

struct TimedClaim {
  std::string outcome;  // "handed over", "listening", the error text, or "blocked"
  Clock::duration took;
};

// claim_single_instance in a child process, which is killed if it has not ended within ten seconds.
TimedClaim timed_claim(const std::filesystem::path& folder) {
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  const auto started = Clock::now();
  const pid_t child = fork();
  // kill(-1, …) below would reach every process of this user.
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return {"fork failed", {}};
  }
  if (child == 0) {
    close(pipe_ends[0]);
    const auto claim = claim_single_instance(folder, kId, {{"wallet"}, "/"});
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
  result.took = Clock::now() - started;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipe_ends[0]);
  return result;
}

TEST(SingleInstance, ASecondLaunchHandsOverToTheFirstProcess) {
  testing::TempFolder folder;
  FirstLaunch first([&](int ready) {
    auto claim = claim_single_instance(folder.path(), kId, {});
    if (!claim || !claim->listener) return 10;
    (void)write(ready, "x", 1);
    pollfd p{claim->listener->fd(), POLLIN, 0};
    if (poll(&p, 1, 10000) != 1) return 11;
    const auto handover = claim->listener->accept_handover();
    if (!handover) return 12;
    return handover->cwd == "/some/dir" && handover->args == std::vector<std::string>{"wallet", "", "--x"} ? 0 : 13;
  });
  const auto second = claim_single_instance(folder.path(), kId, {{"wallet", "", "--x"}, "/some/dir"});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second->listener, nullptr);
  EXPECT_EQ(first.exit_code(), 0);
}

TEST(SingleInstance, TheFirstLaunchRemovesItsSocketWhenItEnds) {
  testing::TempFolder folder;
  {
    auto claim = claim_single_instance(folder.path(), kId, {});
    ASSERT_TRUE(claim.ok() && claim->listener);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "com.veltranoma.wallet.sock"));
    struct stat st {};
    ASSERT_EQ(lstat(folder.path().c_str(), &st), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "com.veltranoma.wallet.sock"));
  auto again = claim_single_instance(folder.path(), kId, {});
  ASSERT_TRUE(again.ok());
  EXPECT_NE(again->listener, nullptr);
}

TEST(SingleInstance, AStaleSocketIsReplaced) {
  testing::TempFolder folder;
  leave_stale_socket(folder.path() / "com.veltranoma.wallet.sock");
  auto claim = claim_single_instance(folder.path(), kId, {});
  ASSERT_TRUE(claim.ok()) << claim.error();
  EXPECT_NE(claim->listener, nullptr);
  EXPECT_FALSE(claim->listener->accept_handover());  // nobody waiting: no block, no hand-over
}

TEST(SingleInstance, WhatIsNotOursIsRefused) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> arrange;
    const char* error_part;
  } cases[] = {
      {"folder open to others", [](const auto& f) { chmod(f.c_str(), 0755); }, "closed to others"},
      {"folder missing", [](const auto& f) { std::filesystem::remove(f); }, "No such file"},
      {"a regular file in the way", [](const auto& f) { std::ofstream(f / "com.veltranoma.wallet.sock") << "x"; },
       "not a socket of this user"},
      {"a directory in the way",
       [](const auto& f) { std::filesystem::create_directory(f / "com.veltranoma.wallet.sock"); },
       "not a socket of this user"},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    c.arrange(folder.path());
    const auto claim = claim_single_instance(folder.path(), kId, {});
    ASSERT_FALSE(claim.ok()) << c.name;
    EXPECT_NE(claim.error().find(c.error_part), std::string::npos) << c.name << ": " << claim.error();
  }
}

// A later launch of the same user that sends its message a byte at a time is dropped once the whole
// hand-over has taken its limit, however often it sends.
TEST(SingleInstance, ALaunchThatTricklesItsMessageIsDroppedAtTheLimit) {
  testing::TempFolder folder;
  auto claim = claim_single_instance(folder.path(), kId, {});
  ASSERT_TRUE(claim.ok() && claim->listener);
  const int client = connect_to(folder.path() / "com.veltranoma.wallet.sock");
  ASSERT_GE(client, 0);
  std::thread slow([&] { trickle(client, 4); });
  const auto started = Clock::now();
  EXPECT_FALSE(claim->listener->accept_handover(std::chrono::milliseconds(500)));
  EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1500));
  slow.join();
  close(client);
}

// A socket at path that listens with the given backlog but takes no connection by itself; -1 on failure.
int listening_socket(const std::filesystem::path& path, int backlog) {
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, backlog) != 0) {
    close(listener);
    return -1;
  }
  return listener;
}

// A running launch that takes no connection (stopped, or swamped by waiting launches) holds a later launch
// no longer than the hand-over's limit; the later launch then reports it.
TEST(SingleInstance, ALaterLaunchGivesUpWhenTheRunningOneTakesNoConnection) {
  testing::TempFolder folder;
  const auto path = folder.path() / "com.veltranoma.wallet.sock";
  const int listener = listening_socket(path, 0);
  ASSERT_GE(listener, 0);
  std::vector<int> waiting;  // connections nobody takes, until one more would have to wait
  for (int fd; (fd = connect_to(path, SOCK_NONBLOCK)) >= 0;) waiting.push_back(fd);
  const TimedClaim claim = timed_claim(folder.path());
  EXPECT_EQ(claim.outcome, "the running program does not take the hand-over");
  EXPECT_LT(claim.took, HANDOVER_LIMIT + std::chrono::seconds(1));
  for (const int fd : waiting) close(fd);
  close(listener);
}

// A running launch that takes the connection but never closes it (here it keeps sending) holds a later
// launch for the hand-over's limit at most; the later launch has handed over and ends.
TEST(SingleInstance, ARunningLaunchThatNeverClosesHoldsALaterOneForTheLimitAtMost) {
  testing::TempFolder folder;
  const auto path = folder.path() / "com.veltranoma.wallet.sock";
  const int listener = listening_socket(path, 4);
  ASSERT_GE(listener, 0);
  std::thread running([&] {
    const int peer = accept(listener, nullptr, nullptr);
    trickle(peer, 6);
    close(peer);
  });
  const TimedClaim claim = timed_claim(folder.path());
  EXPECT_EQ(claim.outcome, "handed over");
  EXPECT_LT(claim.took, HANDOVER_LIMIT + std::chrono::seconds(1));
  running.join();
  close(listener);
}

// Both checks need a second user, which only root can act as.
TEST(SingleInstance, AnotherUsersSocketOrProgramIsNeverHandedTo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  constexpr uid_t other = 65534;
  {
    testing::TempFolder folder;
    const auto path = folder.path() / "com.veltranoma.wallet.sock";
    leave_stale_socket(path);
    ASSERT_EQ(lchown(path.c_str(), other, other), 0);
    const auto claim = claim_single_instance(folder.path(), kId, {});
    ASSERT_FALSE(claim.ok());
    EXPECT_NE(claim.error().find("not a socket of this user"), std::string::npos) << claim.error();
    EXPECT_TRUE(std::filesystem::exists(path));  // another user's file is left alone
  }
  {
    testing::TempFolder folder;
    // The socket file is ours, but the program listening on it runs as another user.
    FirstLaunch first([&](int ready) {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strcpy(addr.sun_path, (folder.path() / "com.veltranoma.wallet.sock").c_str());
      if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 10;
      if (setresuid(other, other, other) != 0 || listen(fd, 4) != 0) return 11;
      (void)write(ready, "x", 1);
      const int peer = accept(fd, nullptr, nullptr);
      char byte;
      (void)read(peer, &byte, 1);
      return 0;
    });
    const auto claim = claim_single_instance(folder.path(), kId, {{"secret-looking-arg"}, "/"});
    ASSERT_FALSE(claim.ok());
    EXPECT_NE(claim.error().find("another user"), std::string::npos) << claim.error();
    EXPECT_EQ(first.exit_code(), 0);
  }
}

}  // namespace
}  // namespace vltr::shell
