/*
 * Checks the choice of backups on plain lists first, then pruning, moving and replacing on real
 * files in a temporary folder. file_at sets the last-write times that decide the pruning order,
 * inode_of tells a moved file from a copied one, and unlistable takes the place of the folder
 * lister to make the pruning step fail. The time passed as now is fixed, so each backup name is
 * known beforehand: tag "old" with nanoseconds(9) gives "keystore.json.old-0-000000009".
 */
#include "main/store/keystore_backup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/testing/folder_contents.h"
#include "main/store/atomic_write.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

using vltr::testing::file_contents;
using vltr::testing::names_in;

using std::chrono::nanoseconds;

// Gives 0 when stat fails. A rename or a second link keeps a file's inode number, while a copy is
// a file with its own.
ino_t inode_of(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A file with the given last-write time in seconds since 1970.
void file_at(const std::filesystem::path& path, long seconds) {
  // The stream is a temporary, closed at the end of this statement. The write must be over before
  // the times are set, or it would move the last-write time to the present again.
  std::ofstream(path) << path.filename().string();
  // utimensat takes the access time first and the last-write time second; pruning looks at the
  // second.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Has the signature of FolderLister, so it can be passed where list_folder is the default.
// prune_backups returns without deleting when it gets this error.
Result<std::vector<FolderEntry>> unlistable(const std::filesystem::path&) {
  return error("E_KS_IO: listing failed");
}

TEST(BackupEntries, SelectsTheBackupSet) {
  const std::vector<FolderEntry> listing = {
      {"keystore.json", 1},
      {"keystore.json.old-1-000000000", 2},
      {"keystore.json.removed-2-000000000", 3},
      {"keystore.json.bak", 4},                  // any entry of the form counts
      {"keystore.json.old-1-000000000.tmp", 5},  // never a temporary file
      {".keystore.json.77.1-000000000.tmp", 6},
      {"keystore.jsonx", 7},  // the name must be followed by "."
      {"other.json.old-1-000000000", 8},
      {"keystore.json.\xff", 9},  // not UTF-8
      {"keystore.json.", std::nullopt},
  };
  std::vector<std::string> names;
  // Compared in order, since backup_entries keeps the listing order. "keystore.json." is in the
  // set although nothing follows the dot, and its unknown time plays no part here.
  for (const FolderEntry& entry : backup_entries(listing, "keystore.json")) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"keystore.json.old-1-000000000", "keystore.json.removed-2-000000000",
                                             "keystore.json.bak", "keystore.json."}));
}

TEST(BackupsToPrune, KeepsTheTenNewestByLastWriteTime) {
  // Names each entry by its position, "b0", "b1" and so on, so that the expected names show how
  // ties are broken.
  const auto set_of = [](std::vector<std::optional<std::int64_t>> times) {
    std::vector<FolderEntry> set;
    for (std::size_t i = 0; i < times.size(); ++i) set.push_back({"b" + std::to_string(i), times[i]});
    return set;
  };
  // In the last row b0 has time 0 and b10 none, which also counts as 0. Twelve entries are two too
  // many, and the stable sort keeps b0 before b10, so these two go in that order.
  const struct {
    const char* what;
    std::vector<std::optional<std::int64_t>> times;
    std::vector<std::string> pruned;
  } cases[] = {
      {"ten stay", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {}},
      {"eleven lose the oldest", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11}, {"b9"}},
      {"equal times go in listing order", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {"b0", "b1"}},
      {"unknown time goes first", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, std::nullopt}, {"b10"}},
      {"unknown ties with 1970 in listing order", {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, std::nullopt, 10}, {"b0", "b10"}},
  };
  for (const auto& c : cases) EXPECT_EQ(backups_to_prune(set_of(c.times)), c.pruned) << c.what;
}

TEST(PruneBackups, DeletesFilesButNeverAFolder) {
  testing::TempFolder temp;
  std::filesystem::create_directory(temp.path() / "keystore.json.folder");  // oldest but cannot go
  ::utimensat(AT_FDCWD, (temp.path() / "keystore.json.folder").c_str(),
              std::array<timespec, 2>{timespec{1, 0}, timespec{1, 0}}.data(), 0);
  file_at(temp.path() / "keystore.json.bak", 2);
  for (int i = 0; i < 10; ++i) file_at(temp.path() / ("keystore.json.old-" + std::to_string(i)), 100 + i);
  // With time 0 this would be the first to go if temporary names counted as backups.
  file_at(temp.path() / "keystore.json.old-1-000000000.tmp", 0);
  // The set has twelve entries: the folder, the .bak file and ten .old files. The two oldest are
  // chosen, the folder and the .bak file, but unlink removes only the file.
  prune_backups(temp.path(), "keystore.json");
  const auto names = names_in(temp.path());
  EXPECT_TRUE(std::count(names.begin(), names.end(), "keystore.json.folder")) << "its deletion fails silently";
  EXPECT_FALSE(std::count(names.begin(), names.end(), "keystore.json.bak"));
  EXPECT_TRUE(std::count(names.begin(), names.end(), "keystore.json.old-1-000000000.tmp"));
  // Eleven backups, the folder among them, and the temporary file.
  EXPECT_EQ(names.size(), 12u);
}

// Each test gets a new fixture and so its own empty folder. keystore() only names the path; a test
// creates the file itself.
class KeystoreBackup : public ::testing::Test {
 protected:
  std::filesystem::path keystore() const { return temp.path() / "keystore.json"; }
  testing::TempFolder temp;
};

TEST_F(KeystoreBackup, MovesTheKeystoreAwayUnderItsTaggedName) {
  std::ofstream(keystore()) << "old";
  const ino_t inode = inode_of(keystore());
  ASSERT_TRUE(backup_keystore(keystore(), "removed", nanoseconds(1'700'000'000'000'000'500LL)));
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"keystore.json.removed-1700000000-000000500"});
  EXPECT_EQ(inode_of(temp.path() / "keystore.json.removed-1700000000-000000500"), inode) << "moved, not copied";
  // The first call has renamed the file away, so this rename fails.
  EXPECT_FALSE(backup_keystore(keystore(), "removed", nanoseconds(1))) << "nothing to move";
  // A bare file name has an empty parent path, which is refused before any rename.
  EXPECT_EQ(backup_keystore("keystore.json", "removed", nanoseconds(1)).error(), "E_KS_IO: no dir");
}

TEST_F(KeystoreBackup, PrunesToTenAfterEachBackup) {
  for (int i = 0; i < 10; ++i) file_at(temp.path() / ("keystore.json.old-" + std::to_string(i)), 100 + i);
  file_at(keystore(), 50);  // last written before every backup: its backup is the oldest
  // The rename keeps the last-write time of 50, below the 100 to 109 of the others, so of the
  // eleven backups the one just made is pruned.
  ASSERT_TRUE(backup_keystore(keystore(), "removed", nanoseconds(7)));
  EXPECT_EQ(names_in(temp.path()).size(), 10u);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "keystore.json.removed-0-000000007"));
}

TEST_F(KeystoreBackup, AFailedListingAfterTheMoveStillSucceeds) {
  std::ofstream(keystore()) << "old";
  // The listing is needed only for pruning, which comes after the rename, so its failure does not
  // change the result.
  EXPECT_TRUE(backup_keystore(keystore(), "removed", nanoseconds(1), unlistable));
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "keystore.json.removed-0-000000001"));
}

TEST_F(KeystoreBackup, ReplaceWritesTheNewFileAndKeepsTheOldOneMoved) {
  std::ofstream(keystore()) << "old";
  const ino_t old_inode = inode_of(keystore());
  ASSERT_TRUE(replace_keeping_backup(keystore(), "new", "old", nanoseconds(2'000'000'003)));
  EXPECT_EQ(file_contents(keystore()), "new");
  EXPECT_EQ(file_contents(temp.path() / "keystore.json.old-2-000000003"), "old");
  // The backup name is linked to the old file before the new one is renamed over the keystore
  // name, hence the same inode. This expects a file system with hard links.
  EXPECT_EQ(inode_of(temp.path() / "keystore.json.old-2-000000003"), old_inode) << "moved, not copied";
  // The exact list also shows that no temporary file stays behind.
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"keystore.json", "keystore.json.old-2-000000003"}));
}

TEST_F(KeystoreBackup, AReplaceThatCannotWriteLeavesTheOldKeystoreAndNoBackup) {
  std::ofstream(keystore()) << "old";
  const auto now = nanoseconds(9);
  // The temporary name depends on now, so the same value must go to both calls for the names to
  // collide.
  std::ofstream(temporary_path_for(keystore(), now)) << "leftover";  // the new file cannot be created
  const Status replaced = replace_keeping_backup(keystore(), "new", "old", now);
  ASSERT_FALSE(replaced);
  EXPECT_TRUE(replaced.error().starts_with("E_KS_IO: ")) << replaced.error();
  EXPECT_EQ(file_contents(keystore()), "old");
  // Staging comes before the backup name is made, so a failure there leaves no backup to undo.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "keystore.json.old-0-000000009"));
}

TEST_F(KeystoreBackup, AReplaceWhoseBackupNameIsTakenLeavesEverything) {
  std::ofstream(keystore()) << "old";
  std::ofstream(temp.path() / "keystore.json.old-0-000000009") << "earlier";
  // The new file is already staged when link finds the name taken. That error is not one that
  // leads to the copying path, so the staged file is deleted and the call fails.
  ASSERT_FALSE(replace_keeping_backup(keystore(), "new", "old", nanoseconds(9)));
  EXPECT_EQ(file_contents(keystore()), "old");
  EXPECT_EQ(file_contents(temp.path() / "keystore.json.old-0-000000009"), "earlier");
  EXPECT_EQ(names_in(temp.path()).size(), 2u) << "no temporary file left";
}

TEST_F(KeystoreBackup, AFailedListingAfterAReplaceStillSucceeds) {
  std::ofstream(keystore()) << "old";
  EXPECT_TRUE(replace_keeping_backup(keystore(), "new", "old", nanoseconds(1), unlistable));
  EXPECT_EQ(file_contents(keystore()), "new");
  EXPECT_EQ(file_contents(temp.path() / "keystore.json.old-0-000000001"), "old");
}

}  // namespace
}  // namespace vltr::shell
