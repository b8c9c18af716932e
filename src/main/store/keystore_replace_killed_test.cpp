// ks_save's replacement killed at every step: the process dies as it enters each call that changes a name
// in the keystore folder (link, rename, unlink), in turn, with hard links and where the file system refuses
// them. After every kill a whole keystore.json is in place (the old or the new one) and every backup is a
// whole copy of the old one.

#include <gtest/gtest.h>

#include <string>

#include "base/testing/folder_contents.h"
#include "main/store/keystore_backup.h"
#include "main/testing/command_fakes.h"
#include "main/testing/file_system_faults.h"

namespace vltr::shell {
namespace {

using vltr::testing::file_contents;
using vltr::testing::names_in;

constexpr char kOld[] = R"({"address":"old","crypto":{}})";
constexpr char kNew[] = R"({"address":"new","crypto":{}})";

TEST(KeystoreReplaceKilled, AWholeKeystoreStaysInPlaceAtEveryStep) {
  for (const bool without_links : {false, true}) {
    SCOPED_TRACE(without_links ? "hard links refused" : "hard links allowed");
    int kills = 0;
    for (int kill_at = 1;; ++kill_at) {
      SCOPED_TRACE("killed as it entered name-changing call " + std::to_string(kill_at));
      testing::TempFolder folder;
      const std::filesystem::path keystore = folder.path() / "keystore.json";
      std::ofstream(keystore, std::ios::binary) << kOld;

      const testing::ChildRun run = testing::run_killed_at(kill_at, without_links, [&] {
        return replace_keeping_backup(keystore, kNew, "old", std::chrono::seconds(1'700'000'000)).ok() ? 0 : 1;
      });

      const std::string in_place = file_contents(keystore);
      EXPECT_TRUE(in_place == kOld || in_place == kNew) << "keystore.json holds '" << in_place << "'";
      for (const std::string& name : names_in(folder.path())) {
        if (name.starts_with("keystore.json.old-")) EXPECT_EQ(file_contents(folder.path() / name), kOld) << name;
      }
      if (!run.killed) {
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(in_place, kNew);
        break;
      }
      ++kills;
      ASSERT_LT(kill_at, 50) << "the replacement never ends";
    }
    // The walk reached at least the backup's link or rename and the final rename.
    EXPECT_GE(kills, 2);
  }
}

}  // namespace
}  // namespace vltr::shell
