#include "updater/service/installer_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "updater/testing/minisign_tool.h"

namespace vltr::updater {
namespace {

using shell::testing::TempFolder;

mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TEST(InstallerLaunch, WrittenIntoAPrivateFolderOfItsOwnUnderAnUnpredictableName) {
  const TempFolder root;
  std::set<std::filesystem::path> folders;
  for (int i = 0; i < 3; ++i) {
    const auto installer = write_installer(root.path(),
                                           "\x7f"
                                           "ELF installer bytes");
    ASSERT_TRUE(installer.ok()) << installer.error();
    EXPECT_EQ(installer->parent_path().parent_path(), root.path());
    EXPECT_TRUE(installer->parent_path().filename().string().starts_with("veltranoma-wallet-update-"));
    EXPECT_EQ(mode_of(installer->parent_path()), S_IFDIR | 0700);
    EXPECT_EQ(mode_of(*installer), S_IFREG | 0700);
    EXPECT_EQ(shell::testing::file_contents(*installer),
              "\x7f"
              "ELF installer bytes");
    folders.insert(installer->parent_path());
  }
  EXPECT_EQ(folders.size(), 3u) << "each install gets a folder of its own";

  const auto installer = write_installer(root.path(), "x");
  ASSERT_TRUE(installer.ok());
  remove_installer(*installer);
  EXPECT_FALSE(std::filesystem::exists(installer->parent_path()));
}

TEST(InstallerLaunch, AFolderThatCannotBeWrittenLeavesNothingBehind) {
  const TempFolder root;
  const auto missing = write_installer(root.path() / "missing", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().starts_with("cannot make a folder for the installer: ")) << missing.error();
  EXPECT_TRUE(std::filesystem::is_empty(root.path()));
}

TEST(InstallerLaunch, StartsDetachedWithItsArguments) {
  const TempFolder root;
  const std::filesystem::path record = root.path() / "record";
  const std::string script = "#!/bin/sh\necho \"$# $1 $(cut -d' ' -f6 /proc/$$/stat) $$\" > " + record.string() +
                             ".part && mv " + record.string() + ".part " + record.string() + "\n";
  const auto installer = write_installer(root.path(), script);
  ASSERT_TRUE(installer.ok());
  ASSERT_TRUE(start_detached(*installer, {"--passive"}).ok());
  for (int wait = 0; !std::filesystem::exists(record) && wait < 500; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::istringstream seen(shell::testing::file_contents(record));
  int count = 0;
  std::string argument;
  pid_t session = 0;
  pid_t pid = 0;
  seen >> count >> argument >> session >> pid;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(argument, "--passive");
  EXPECT_EQ(session, pid) << "the installer leads a session of its own";
}

// The variables this program set for itself stay with it; the user's own reach the installer.
TEST(InstallerLaunch, LeavesOutTheProgramsOwnVariables) {
  const TempFolder root;
  const std::filesystem::path record = root.path() / "record";
  const std::string script = "#!/bin/sh\nenv > " + record.string() + ".part && mv " + record.string() + ".part " +
                             record.string() + "\n";
  const auto installer = write_installer(root.path(), script);
  ASSERT_TRUE(installer.ok());
  ::setenv("VLTR_OWN_SETTING", "1", 1);
  ::setenv("VLTR_OWN_SETTING_TOO", "2", 1);
  ::setenv("VLTR_USERS_SETTING", "3", 1);
  const Status started = start_detached(*installer, {}, {"VLTR_OWN_SETTING"});
  ::unsetenv("VLTR_OWN_SETTING");
  ::unsetenv("VLTR_OWN_SETTING_TOO");
  ::unsetenv("VLTR_USERS_SETTING");
  ASSERT_TRUE(started.ok());
  for (int wait = 0; !std::filesystem::exists(record) && wait < 500; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string seen = shell::testing::file_contents(record);
  EXPECT_EQ(seen.find("VLTR_OWN_SETTING=1"), std::string::npos) << seen;
  EXPECT_NE(seen.find("VLTR_OWN_SETTING_TOO=2"), std::string::npos) << "only the exact name goes";
  EXPECT_NE(seen.find("VLTR_USERS_SETTING=3"), std::string::npos);
}

TEST(InstallerLaunch, AnInstallerThatCannotRun) {
  const TempFolder root;
  const auto installer = write_installer(root.path(),
                                         "\x7f"
                                         "ELF but nothing a kernel can run");
  ASSERT_TRUE(installer.ok());
  EXPECT_EQ(start_detached(*installer, {"--passive"}).error(), "cannot start the installer: Exec format error");
  EXPECT_EQ(start_detached(root.path() / "missing", {}).error(),
            "cannot start the installer: No such file or directory");
}

}  // namespace
}  // namespace vltr::updater
