#include "main/instance/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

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

TEST(SingleInstance, SocketFolder) {
  EXPECT_EQ(instance_socket_folder("/run/user/1000", kId).value(), "/run/user/1000");
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    const auto folder = instance_socket_folder(unusable, kId);
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(folder->parent_path(), "/tmp");
    EXPECT_EQ(folder->filename(), std::string(kId) + "-" + std::to_string(geteuid()));
    struct stat st {};
    ASSERT_EQ(lstat(folder->c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
  }
}

}  // namespace
}  // namespace vltr::shell
