/*
 * Runs the atomic write in temporary folders and checks the target's contents and the names left
 * beside it. The times are fixed numbers, so a test can work out the temporary name that a write
 * will use.
 */
#include "main/store/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/testing/folder_contents.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

using vltr::testing::file_contents;
using vltr::testing::names_in;

using std::chrono::nanoseconds;

TEST(AtomicWrite, CreatesAndReplacesLeavingNoTemporaryFile) {
  testing::TempFolder temp;
  const auto target = temp.path() / "keystore.json";
  // An error code converts to true when it holds an error, so false here means the write
  // succeeded.
  EXPECT_FALSE(write_file_atomic(target, "first", nanoseconds(1)));
  EXPECT_FALSE(write_file_atomic(target, "second", nanoseconds(2)));
  EXPECT_EQ(file_contents(target), "second");
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"keystore.json"});
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mode comes from the temporary file, which the rename puts in the target's place.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicWrite, TemporaryNameHoldsNameProcessAndTime) {
  // This is 1,700,000,000 whole seconds and 100 nanoseconds, hence "1700000000-000000100" below.
  const auto now = nanoseconds(1'700'000'000'000'000'100LL);
  const std::string pid = std::to_string(::getpid());
  EXPECT_EQ(temporary_path_for("/k/keystore.json", now),
            std::filesystem::path("/k/.keystore.json." + pid + ".1700000000-000000100.tmp"));
  // The bytes 0xFF and 0xFE never occur in UTF-8, so "file" stands in for the name.
  EXPECT_EQ(temporary_path_for("/k/\xff\xfe", now),
            std::filesystem::path("/k/.file." + pid + ".1700000000-000000100.tmp"));
}

TEST(AtomicWrite, ALeftoverTemporaryFileOfTheSameNameFailsAndLeavesTheTarget) {
  testing::TempFolder temp;
  const auto target = temp.path() / "keystore.json";
  const auto now = nanoseconds(42);
  std::ofstream(target) << "old";
  // The same target, process and now give exactly the name the write will pick, so its exclusive
  // create fails.
  std::ofstream(temporary_path_for(target, now)) << "leftover";
  EXPECT_EQ(write_file_atomic(target, "new", now), std::errc::file_exists);
  EXPECT_EQ(file_contents(target), "old");
  EXPECT_EQ(file_contents(temporary_path_for(target, now)), "leftover");
}

TEST(AtomicWrite, AFailedRenameRemovesTheTemporaryFileAndLeavesTheTarget) {
  testing::TempFolder temp;
  const auto target = temp.path() / "keystore.json";
  std::filesystem::create_directory(target);
  std::ofstream(target / "inside") << "x";  // a non-empty folder cannot be renamed over
  EXPECT_TRUE(write_file_atomic(target, "new", nanoseconds(7)));
  // Staging succeeded here and only the rename failed, so the listing shows that move_into_place
  // removed the staged file.
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"keystore.json"});
}

TEST(AtomicWrite, ATargetWithANonUtf8NameIsWrittenThroughAFileTemporary) {
  testing::TempFolder temp;
  // Only the temporary name is replaced by "file"; the rename still gives the target its own raw
  // byte.
  EXPECT_FALSE(write_file_atomic(temp.path() / "\xff", "bytes", nanoseconds(3)));
  EXPECT_EQ(file_contents(temp.path() / "\xff"), "bytes");
}

}  // namespace
}  // namespace vltr::shell
