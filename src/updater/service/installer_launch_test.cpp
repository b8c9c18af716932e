#include "updater/service/installer_launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "base/testing/unprivileged.h"
#include "updater/testing/minisign_tool.h"

namespace vltr::updater {
namespace {

using vltr::testing::TempFolder;

mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// What a started program wrote to record, once it is there (at most about 5 s); empty if it never came.
std::string record_when_written(const std::filesystem::path& record) {
  for (int wait = 0; !std::filesystem::exists(record) && wait < 500; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(record) ? vltr::testing::file_contents(record) : std::string();
}

// The stand-in installer (tests/updater/stand_in_installer.c), which records how it was started in the
// file VLTR_TEST_INSTALLER_RECORD names.
const std::string& stand_in_installer() {
  static const std::string bytes = vltr::testing::file_contents(VLTR_STAND_IN_INSTALLER);
  return bytes;
}

class RecordedStart {
 public:
  explicit RecordedStart(const std::filesystem::path& record) {
    ::setenv("VLTR_TEST_INSTALLER_RECORD", record.c_str(), 1);
  }
  ~RecordedStart() { ::unsetenv("VLTR_TEST_INSTALLER_RECORD"); }
};

TEST(InstallerLaunch, WrittenIntoAPrivateFolderOfItsOwnUnderAnUnpredictableName) {
  const TempFolder root;
  std::set<std::filesystem::path> folders;
  for (int i = 0; i < 3; ++i) {
    const auto installer = write_installer(root.path(),
                                           "\x7f"
                                           "ELF installer bytes");
    ASSERT_TRUE(installer.ok()) << installer.error();
    const std::filesystem::path& path = installer->path();
    EXPECT_EQ(path.parent_path().parent_path(), root.path());
    EXPECT_TRUE(path.parent_path().filename().string().starts_with("veltranoma-wallet-update-"));
    EXPECT_EQ(mode_of(path.parent_path()), S_IFDIR | 0700);
    EXPECT_EQ(mode_of(path), S_IFREG | 0700);
    EXPECT_EQ(vltr::testing::file_contents(path),
              "\x7f"
              "ELF installer bytes");
    // Held open for reading only, and not passed on to other programs.
    EXPECT_EQ(::fcntl(installer->descriptor(), F_GETFL) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(::fcntl(installer->descriptor(), F_GETFD), FD_CLOEXEC);
    folders.insert(path.parent_path());
  }
  EXPECT_EQ(folders.size(), 3u) << "each install gets a folder of its own";

  const auto installer = write_installer(root.path(), "x");
  ASSERT_TRUE(installer.ok());
  remove_installer(*installer);
  EXPECT_FALSE(std::filesystem::exists(installer->path().parent_path()));
}

TEST(InstallerLaunch, AFolderThatCannotBeWrittenLeavesNothingBehind) {
  const TempFolder root;
  const auto missing = write_installer(root.path() / "missing", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().starts_with("cannot make a folder for the installer: ")) << missing.error();
  EXPECT_TRUE(std::filesystem::is_empty(root.path()));
}

// In a session of its own, with its arguments, and with standard input, output and error as its only
// descriptors, whatever this process has open without close-on-exec.
TEST(InstallerLaunch, StartsDetachedWithItsArgumentsAndOnlyTheStandardDescriptors) {
  const TempFolder root;
  const std::filesystem::path record = root.path() / "record";
  const RecordedStart recorded(record);
  const int inherited = ::open("/dev/null", O_RDONLY);
  const auto installer = write_installer(root.path(), stand_in_installer());
  ASSERT_TRUE(installer.ok());
  const Status started = start_detached(*installer, {"--passive", "second"});
  ::close(inherited);
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(record_when_written(record),
            "ran\nsession leader: yes\ndescriptors: 0 1 2\nargument: --passive\nargument: second\n");
}

// The soft limit on open descriptors, set for a test and put back after it.
class SoftDescriptorLimit {
 public:
  explicit SoftDescriptorLimit(rlim_t soft) {
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &before_), 0);
    rlimit set = before_;
    set.rlim_cur = soft;
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &set), 0);
  }
  ~SoftDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &before_); }

 private:
  rlimit before_{};
};

// A descriptor opened before the limit on open descriptors was lowered below it stays open above the
// limit; it does not reach the installer either, also on the older kernels where descriptors are marked
// one by one (tests/updater/CMakeLists.txt runs these tests as on them).
TEST(InstallerLaunch, ADescriptorAboveALoweredLimitDoesNotReachTheInstaller) {
  const TempFolder root;
  const std::filesystem::path record = root.path() / "record";
  const RecordedStart recorded(record);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlim_t high = std::min<rlim_t>(limit.rlim_cur, 1024) - 1;
  ASSERT_GT(high, 100u) << "the soft limit leaves no room for a descriptor above a lowered one";
  const OwnedFd null_device(::open("/dev/null", O_RDONLY));
  const OwnedFd inherited(::fcntl(null_device.get(), F_DUPFD, static_cast<int>(high)));
  ASSERT_GE(inherited.get(), 100);
  const SoftDescriptorLimit lowered(64);
  const auto installer = write_installer(root.path(), stand_in_installer());
  ASSERT_TRUE(installer.ok()) << installer.error();
  const Status started = start_detached(*installer, {"--passive"});
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(record_when_written(record), "ran\nsession leader: yes\ndescriptors: 0 1 2\nargument: --passive\n");
}

// About 1,500 descriptors open without close-on-exec, a dense run from the lowest free one and others spread
// out up to 4095: on the older kernels /proc/self/fd lists them over several reads (some 170 entries a read),
// and none listed after the first read reaches the installer either.
TEST(InstallerLaunch, DescriptorsListedPastTheFirstReadOfTheListingDoNotReachTheInstaller) {
  constexpr int kHighest = 4095;
  constexpr int kSpread = 300;  // kHighest, 9 below it, and so on down to 1404
  constexpr int kSpacing = 9;
  constexpr int kDense = 1200;
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max <= static_cast<rlim_t>(kHighest))
    GTEST_SKIP() << "the hard limit on open descriptors (" << limit.rlim_max << ") keeps descriptor " << kHighest
                 << " from being opened";
  const TempFolder root;
  const std::filesystem::path record = root.path() / "record";
  const RecordedStart recorded(record);
  const SoftDescriptorLimit raised(std::max(limit.rlim_cur, static_cast<rlim_t>(kHighest + 1)));
  // Declared after the raised limit, so that they are closed before it is put back.
  std::vector<OwnedFd> held;
  held.reserve(kSpread + kDense);
  const OwnedFd null_device(::open("/dev/null", O_RDONLY));
  ASSERT_GE(null_device.get(), 0) << std::strerror(errno);
  for (int i = 0; i < kSpread; ++i) {
    const int wanted = kHighest - i * kSpacing;
    held.emplace_back(::fcntl(null_device.get(), F_DUPFD, wanted));
    ASSERT_GE(held.back().get(), wanted) << std::strerror(errno);
  }
  ASSERT_EQ(held.front().get(), kHighest);
  for (int i = 0; i < kDense; ++i) {
    held.emplace_back(::dup(null_device.get()));
    ASSERT_GE(held.back().get(), 0) << std::strerror(errno);
  }
  const auto installer = write_installer(root.path(), stand_in_installer());
  ASSERT_TRUE(installer.ok()) << installer.error();
  const Status started = start_detached(*installer, {"--passive"});
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(record_when_written(record), "ran\nsession leader: yes\ndescriptors: 0 1 2\nargument: --passive\n");
}

// The variables this program set for itself stay with it; the user's own reach the installer.
TEST(InstallerLaunch, LeavesOutTheProgramsOwnVariables) {
  const TempFolder root;
  const std::filesystem::path record = root.path() / "record";
  const auto installer = write_installer(root.path(), vltr::testing::file_contents("/bin/sh"));
  ASSERT_TRUE(installer.ok());
  ::setenv("VLTR_OWN_SETTING", "1", 1);
  ::setenv("VLTR_OWN_SETTING_TOO", "2", 1);
  ::setenv("VLTR_USERS_SETTING", "3", 1);
  const std::string script = "env > " + record.string() + ".part && mv " + record.string() + ".part " + record.string();
  const Status started = start_detached(*installer, {"-c", script}, {"VLTR_OWN_SETTING"});
  ::unsetenv("VLTR_OWN_SETTING");
  ::unsetenv("VLTR_OWN_SETTING_TOO");
  ::unsetenv("VLTR_USERS_SETTING");
  ASSERT_TRUE(started.ok()) << started.error();
  const std::string seen = record_when_written(record);
  EXPECT_EQ(seen.find("VLTR_OWN_SETTING=1"), std::string::npos) << seen;
  EXPECT_NE(seen.find("VLTR_OWN_SETTING_TOO=2"), std::string::npos) << "only the exact name goes";
  EXPECT_NE(seen.find("VLTR_USERS_SETTING=3"), std::string::npos);
}

// Another user who may write the temporary folder (no sticky bit) moves the installer's fresh folder
// away and puts one of their own with a program of their own under the same names, between the write and
// the start: what starts is still the file that was written, and their program never runs.
TEST(InstallerLaunch, AnotherUsersProgramPutUnderTheInstallersNameNeverRuns) {
  const TempFolder root;
  std::filesystem::permissions(root.path(), std::filesystem::perms::all);  // 0777, no sticky bit
  const std::filesystem::path record = root.path() / "record";
  const std::filesystem::path planted_ran = root.path() / "planted-ran";
  const RecordedStart recorded(record);
  const auto installer = write_installer(root.path(), stand_in_installer());
  ASSERT_TRUE(installer.ok());
  const std::string attack = vltr::testing::as_unprivileged_user([&] {
    const std::filesystem::path folder = installer->path().parent_path();
    if (::rename(folder.c_str(), (root.path() / "moved-away").c_str()) != 0) return "cannot move: " + folder.string();
    if (::mkdir(folder.c_str(), 0755) != 0) return std::string("cannot make the folder");
    const std::string program = "#!/bin/sh\necho planted > " + planted_ran.string() + "\n";
    const int fd = ::open(installer->path().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0755);
    const bool written = fd >= 0 && ::write(fd, program.data(), program.size()) == static_cast<ssize_t>(program.size());
    if (fd >= 0) ::close(fd);
    return std::string(written ? "planted" : "cannot plant");
  });
  ASSERT_EQ(attack, "planted");
  ASSERT_TRUE(check_unchanged(*installer, stand_in_installer()).ok());
  EXPECT_TRUE(start_detached(*installer, {"--passive"}).ok());
  EXPECT_EQ(record_when_written(record), "ran\nsession leader: yes\ndescriptors: 0 1 2\nargument: --passive\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(planted_ran)) << "the planted program ran";
}

TEST(InstallerLaunch, AnInstallerThatCannotRunOrIsNotWhatWasVerified) {
  const TempFolder root;
  const std::string not_runnable =
      "\x7f"
      "ELF but nothing a kernel can run";
  const auto installer = write_installer(root.path(), not_runnable);
  ASSERT_TRUE(installer.ok());
  EXPECT_EQ(start_detached(*installer, {"--passive"}).error(), "cannot start the installer: Exec format error");

  const std::filesystem::path record = root.path() / "record";
  const RecordedStart recorded(record);
  const auto stand_in = write_installer(root.path(), stand_in_installer());
  ASSERT_TRUE(stand_in.ok());
  std::string other = stand_in_installer();
  other.back() ^= 0x01;
  const std::string differs = "cannot start the installer: the installer on disk is not the package that was verified";
  EXPECT_EQ(check_unchanged(*stand_in, other).error(), differs);
  EXPECT_EQ(check_unchanged(*stand_in, stand_in_installer() + "x").error(), differs);
  ASSERT_EQ(::truncate(stand_in->path().c_str(), 100), 0);  // changed on disk after its writing
  EXPECT_EQ(check_unchanged(*stand_in, stand_in_installer()).error(), differs);
  EXPECT_FALSE(std::filesystem::exists(record)) << "nothing started";
}

// Folders where another user could rename or replace the installer's folder are refused; the system's
// temporary folder (1777, the super-user's) and a folder of this user's own are not.
TEST(InstallerLaunch, ATemporaryFolderOthersCanChangeIsRefused) {
  const TempFolder root;
  const struct {
    const char* name;
    std::filesystem::perms mode;
    bool refused;
  } cases[] = {
      {"private", std::filesystem::perms::owner_all, false},
      {"others may read and enter", std::filesystem::perms(0755), false},
      {"others may write, no sticky bit", std::filesystem::perms::all, true},
      {"the group may write, no sticky bit", std::filesystem::perms(0770), true},
      {"others may write, sticky bit", std::filesystem::perms(01777), false},
  };
  for (const auto& c : cases) {
    const std::filesystem::path folder = root.path() / c.name;
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, c.mode);
    const Status checked = check_temp_root(folder);
    EXPECT_EQ(checked.ok(), !c.refused) << c.name;
    if (c.refused)
      EXPECT_EQ(checked.error(), "the temporary folder " + folder.string() +
                                     " lets other users rename what is made in it (it needs the sticky bit, or a "
                                     "folder of your own as TMPDIR)");
  }
  EXPECT_TRUE(check_temp_root("/tmp").ok());
  EXPECT_TRUE(check_temp_root(root.path() / "missing").error().starts_with("cannot make a folder for the installer: "));
  if (::geteuid() == 0) {
    const std::filesystem::path someone_elses = root.path() / "someone else's";
    std::filesystem::create_directory(someone_elses);
    ASSERT_EQ(::chown(someone_elses.c_str(), vltr::testing::NOBODY, vltr::testing::NOBODY), 0);
    EXPECT_FALSE(check_temp_root(someone_elses).ok()) << "its owner may rename what is in it";
  }
}

}  // namespace
}  // namespace vltr::updater
