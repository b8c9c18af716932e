/*
 * Checks the choice of the data folder on plain strings, with no need to change the environment,
 * then creates real keystore folders under a temporary one. The path or error from keystore_dir_in
 * is handed on to keystore_path, as a caller would do.
 */
#include "main/store/keystore_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

TEST(KeystoreFolder, UserDataFolderFollowsTheDesktopRules) {
  const struct {
    const char* xdg;
    const char* home;
    std::optional<std::string> folder;
  } cases[] = {
      {"/data", "/home/u", "/data"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},               // empty counts as unset
      {"relative/data", "/home/u", "/home/u/.local/share"},  // only an absolute path counts
      {nullptr, nullptr, std::nullopt},
      {nullptr, "relative", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto folder = user_data_folder(c.xdg, c.home);
    EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.folder)
        << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(KeystoreFolder, CreatesTheFolderAndParentsForTheUserAlone) {
  testing::TempFolder temp;
  // Neither "a" nor "b" exists yet, so the parents have to be made first.
  const Result<std::filesystem::path> dir = keystore_dir_in(temp.path() / "a" / "b");
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, temp.path() / "a" / "b" / "com.veltranoma.wallet");
  struct stat info {};
  ASSERT_EQ(::stat(dir->c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(keystore_dir_in(temp.path() / "a" / "b")) << "a second resolution finds it";
  EXPECT_EQ(*keystore_path(dir), *dir / "keystore.json");
}

TEST(KeystoreFolder, AFileInTheWayIsAnIoError) {
  testing::TempFolder temp;
  std::ofstream(temp.path() / "blocked") << "x";
  // mkdir on "blocked" itself gives EEXIST, which is passed over; the failure comes one step
  // later, when a folder is to be made inside a plain file.
  const Result<std::filesystem::path> dir = keystore_dir_in(temp.path() / "blocked");
  ASSERT_FALSE(dir);
  EXPECT_TRUE(dir.error().starts_with("E_KS_IO: ")) << dir.error();
  EXPECT_EQ(keystore_path(dir).error(), dir.error()) << "passed on unchanged";
}

}  // namespace
}  // namespace vltr::shell
