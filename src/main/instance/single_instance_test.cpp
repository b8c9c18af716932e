#include "main/instance/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "main/instance/handover_receiver.h"
#include "main/testing/command_fakes.h"
#include "main/testing/instance_peers.h"
#include "main/testing/looping_main_thread.h"
#include "main/testing/timed_claim.h"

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

TEST(SingleInstance, ASecondLaunchHandsOverToTheFirstProcess) {
  testing::TempFolder folder;
  FirstLaunch first([&](int ready) {
    auto claim = claim_single_instance(folder.path(), kId, {});
    if (!claim || !claim->listener) return 10;
    testing::LoopingMainThread main_thread;
    std::promise<Handover> delivered;
    const HandoverReceiver receiver(std::move(claim->listener), main_thread,
                                    [&](const Handover& handover) { delivered.set_value(handover); });
    (void)write(ready, "x", 1);
    auto handover = delivered.get_future();
    if (handover.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return 11;
    const Handover got = handover.get();
    return got.cwd == "/some/dir" && got.args == std::vector<std::string>{"wallet", "", "--x"} ? 0 : 13;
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
  EXPECT_EQ(claim->listener->accept_launch().connection, -1);  // nobody waiting: no block, no launch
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
  for (int fd; (fd = testing::connect_to(path, SOCK_NONBLOCK)) >= 0;) waiting.push_back(fd);
  const testing::TimedClaim claim = testing::timed_claim(folder.path(), kId);
  EXPECT_EQ(claim.outcome, "the running program does not take the hand-over");
  EXPECT_LT(claim.took, HANDOVER_LIMIT + std::chrono::seconds(1));
  for (const int fd : waiting) close(fd);
  close(listener);
}

// A running launch that takes the connection but never answers (here it keeps sending) holds a later
// launch for the hand-over's limit at most; the later launch then reports it rather than ending as if it
// had been taken.
TEST(SingleInstance, ARunningLaunchThatNeverAnswersHoldsALaterOneForTheLimitAtMost) {
  testing::TempFolder folder;
  const auto path = folder.path() / "com.veltranoma.wallet.sock";
  const int listener = listening_socket(path, 4);
  ASSERT_GE(listener, 0);
  std::thread running([&] {
    const int peer = accept(listener, nullptr, nullptr);
    testing::trickle(peer, 6);
    close(peer);
  });
  const testing::TimedClaim claim = testing::timed_claim(folder.path(), kId);
  EXPECT_EQ(claim.outcome, "the running program does not take the hand-over");
  EXPECT_LT(claim.took, HANDOVER_LIMIT + std::chrono::seconds(1));
  running.join();
  close(listener);
}

// Another process of this user that holds the guard's lock file (stopped, or hostile) holds a later
// launch for the hand-over's limit at most; the later launch then reports it.
TEST(SingleInstance, ALockFileHeldElsewhereHoldsALaterLaunchForTheLimitAtMost) {
  testing::TempFolder folder;
  const auto lock_path = folder.path() / "com.veltranoma.wallet.lock";
  const int held = open(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const testing::TimedClaim claim = testing::timed_claim(folder.path(), kId);
  EXPECT_EQ(claim.outcome, "another process holds " + lock_path.string());
  EXPECT_LT(claim.took, HANDOVER_LIMIT + std::chrono::seconds(1));
  close(held);
  const testing::TimedClaim once_free = testing::timed_claim(folder.path(), kId);
  EXPECT_EQ(once_free.outcome, "listening");
}

// A hand-over of exactly `bytes` once encoded: the working directory "/", the program's name and one long
// argument.
Handover handover_of_size(std::size_t bytes) {
  Handover handover{{"wallet", ""}, "/"};
  handover.args[1].assign(bytes - encode_handover(handover).size(), 'x');
  return handover;
}

// A hand-over the running launch would refuse for its size fails at once and says why, rather than being
// sent, refused and tried again; one of the largest size goes through whole.
TEST(SingleInstance, AHandOverOverTheLimitFailsAndSaysWhy) {
  const struct {
    std::size_t bytes;
    const char* error;  // null: taken
  } cases[] = {
      {MAX_HANDOVER_BYTES - 1, nullptr},
      {MAX_HANDOVER_BYTES, nullptr},
      {MAX_HANDOVER_BYTES + 1, "arguments too long to hand over: 65,537 bytes, at most 64 KiB"},
      {1'234'567, "arguments too long to hand over: 1,234,567 bytes, at most 64 KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing::TempFolder folder;
    auto running = claim_single_instance(folder.path(), kId, {});
    ASSERT_TRUE(running.ok() && running->listener);
    testing::LoopingMainThread main_thread;
    std::promise<std::size_t> taken;
    const HandoverReceiver receiver(std::move(running->listener), main_thread, [&](const Handover& handover) {
      taken.set_value(encode_handover(handover).size());
    });
    const auto later = claim_single_instance(folder.path(), kId, handover_of_size(c.bytes));
    if (c.error) {
      ASSERT_FALSE(later.ok());
      EXPECT_EQ(later.error(), c.error);
      continue;
    }
    ASSERT_TRUE(later.ok()) << later.error();
    EXPECT_EQ(later->listener, nullptr);
    auto size = taken.get_future();
    ASSERT_EQ(size.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(size.get(), c.bytes);
  }
}

// A launch that finds no running launch, not even behind a socket left behind, hands nothing over: it
// starts whatever the length of its arguments.
TEST(SingleInstance, AFirstLaunchStartsWhateverTheLengthOfItsArguments) {
  for (const bool socket_left_behind : {false, true}) {
    SCOPED_TRACE(socket_left_behind ? "a socket left behind" : "no socket");
    testing::TempFolder folder;
    if (socket_left_behind) leave_stale_socket(folder.path() / "com.veltranoma.wallet.sock");
    const auto claim = claim_single_instance(folder.path(), kId, handover_of_size(1'234'567));
    ASSERT_TRUE(claim.ok()) << claim.error();
    EXPECT_NE(claim->listener, nullptr);
  }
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
