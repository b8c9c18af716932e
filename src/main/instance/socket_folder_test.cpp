/*
 * Checks the choice of socket folder on a real file system, with the shared, home and cache
 * folders placed under a fresh temporary folder. The first test varies what already holds the
 * shared name, the second the environment's values, and the third gives the name to another user.
 * Where the shared name is unusable, the expected answer is the cache folder; the first and third
 * tests also pass the result to check_private_folder.
 */
#include "main/instance/socket_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "base/testing/unprivileged.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

constexpr const char* kId = "com.veltranoma.wallet";

// Uses lstat rather than stat, so that a link shows up as a link and not as the folder behind it.
// A path that can't be read gives 0, which fails the S_ISDIR test below.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(SocketFolder, TheRuntimeFolderElseAPrivateFolderOfOurs) {
  const std::string own_name = std::string(kId) + "-" + std::to_string(::geteuid());
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path& shared)> arrange;
    bool shared_is_used;
  } cases[] = {
      {"nothing there yet", [](const auto&) {}, true},
      {"ours from an earlier start", [](const auto& f) { ::mkdir(f.c_str(), 0700); }, true},
      {"ours but open to others",
       [](const auto& f) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0755);
       },
       false},
      {"a link to a folder of ours",
       [](const auto& f) {
         ::mkdir((f.string() + "-real").c_str(), 0700);
         // The target is itself a private folder of this user, so the link alone is the reason to
         // refuse the name.
         std::filesystem::create_directory_symlink(f.string() + "-real", f);
       },
       false},
      {"a file", [](const auto& f) { std::ofstream(f) << "x"; }, false},
  };
  for (const auto& c : cases) {
    testing::TempFolder temp;
    const auto shared = temp.path() / "tmp" / own_name;
    // Only the parent is created; the name itself stays free for arrange to fill or leave missing.
    // The home folder is not created at all, so the fallback has to make it.
    std::filesystem::create_directories(shared.parent_path());
    c.arrange(shared);
    const std::string home = (temp.path() / "home").string();
    const auto folder = instance_socket_folder({nullptr, nullptr, home.c_str(), temp.path() / "tmp"}, kId);
    ASSERT_TRUE(folder.ok()) << c.what << ": " << folder.error();
    const auto expected = c.shared_is_used ? shared : temp.path() / "home" / ".cache" / kId;
    EXPECT_EQ(*folder, expected) << c.what;
    EXPECT_TRUE(check_private_folder(*folder)) << c.what;
  }
}

TEST(SocketFolder, WhichEnvironmentCounts) {
  testing::TempFolder temp;
  const std::string cache = (temp.path() / "cache").string();
  const std::string home = (temp.path() / "home").string();
  EXPECT_EQ(instance_socket_folder({"/run/user/1000", nullptr, nullptr, temp.path()}, kId).value(), "/run/user/1000");
  // The cast gives the three elements one type, which the list of a range-based for needs. The
  // first round creates the folder; the other two find it there and must accept it.
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    const auto folder = instance_socket_folder({unusable, nullptr, nullptr, temp.path()}, kId);
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(*folder, temp.path() / (std::string(kId) + "-" + std::to_string(::geteuid())));
    EXPECT_TRUE(S_ISDIR(mode_of(*folder)));
    EXPECT_EQ(mode_of(*folder) & 0777, 0700u);
  }
  // With the shared name taken, XDG_CACHE_HOME comes before HOME; with neither, the error says why.
  std::filesystem::remove(temp.path() / (std::string(kId) + "-" + std::to_string(::geteuid())));
  // A plain file can't pass for a folder, so this closes the shared name for the three calls
  // below.
  std::ofstream(temp.path() / (std::string(kId) + "-" + std::to_string(::geteuid()))) << "taken";
  EXPECT_EQ(instance_socket_folder({nullptr, cache.c_str(), home.c_str(), temp.path()}, kId).value(),
            temp.path() / "cache" / kId);
  // A relative XDG_CACHE_HOME counts as unset, like the relative runtime folder above.
  EXPECT_EQ(instance_socket_folder({nullptr, "relative", home.c_str(), temp.path()}, kId).value(),
            temp.path() / "home" / ".cache" / kId);
  const auto none = instance_socket_folder({nullptr, nullptr, nullptr, temp.path()}, kId);
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().find("neither XDG_CACHE_HOME nor HOME"), std::string::npos) << none.error();
}

// Any user may create the shared name first; the program then starts with a folder of its own.
TEST(SocketFolder, ASharedFolderOfAnotherUserIsPassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of a second user";
  testing::TempFolder temp;
  const auto shared = temp.path() / (std::string(kId) + "-" + std::to_string(::geteuid()));
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  // The mode stays 0700, so the owner is the one thing that makes this folder unacceptable.
  ASSERT_EQ(::chown(shared.c_str(), vltr::testing::NOBODY, vltr::testing::NOBODY), 0);
  const std::string home = (temp.path() / "home").string();
  const auto folder = instance_socket_folder({nullptr, nullptr, home.c_str(), temp.path()}, kId);
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(*folder, temp.path() / "home" / ".cache" / kId);
  EXPECT_TRUE(check_private_folder(*folder));
}

}  // namespace
}  // namespace vltr::shell
