/*
 * Runs the selection over a made-up listing with a fixed time and process ID, so neither the disk
 * nor the real clock matters. Each entry that is left out fails one of the name, process or age
 * checks, while the three expected ones pass them all.
 */
#include "main/store/stale_temporaries.h"

#include <gtest/gtest.h>

namespace vltr::shell {
namespace {

using std::chrono::minutes;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(StaleTemporaries, OnlyOldTemporaryFilesOfThisStoreMadeByAnotherProcess) {
  const nanoseconds now = seconds(1'700'000'000);
  // Age comes from this last-write value, not from the time stamp in the name, which the selection
  // never reads.
  const std::int64_t old = (now - minutes(2)).count();
  const std::int64_t young = (now - seconds(30)).count();
  // One nanosecond past the limit, the smallest age that counts as stale; at exactly one minute
  // the entry would stay.
  const std::int64_t just_over = (now - minutes(1) - nanoseconds(1)).count();
  const std::vector<FolderEntry> listing = {
      {".keystore.json.4242.1699999880-000000000.tmp", old},                           // stale
      {".keystore.json.old-1699999880-000000000.4242.1699999880-000000000.tmp", old},  // a backup copy's
      {".keystore.json.4242.1699999880-000000000.tmp.x", old},                         // not ".tmp" at the end
      {".keystore.json.4243.1699999970-000000000.tmp", young},                         // a save under way
      {".keystore.json.4244.1699999940-000000000.tmp", just_over},                     // just over a minute
      {".keystore.json.77.1699999880-000000000.tmp", old},                             // ours
      {".keystore.json.4245.1699999880-000000000.tmp", std::nullopt},                  // age unknown
      {".keystore.json.x1.1699999880-000000000.tmp", old},                             // no process
      {".keystore.json.tmp", old},                                                     // no process either
      {".other.json.4242.1699999880-000000000.tmp", old},                              // another file's
      {"keystore.json.old-1699999880-000000000", old},                                 // a backup
      {".export.json.4242.1699999880-000000000.tmp", old},
  };
  // 77 stands for the calling process, which is why the old entry with that number is kept. The
  // result follows the order of the listing, so the expected names must too.
  EXPECT_EQ(stale_temporaries(listing, "keystore.json", 77, now),
            (std::vector<std::string>{".keystore.json.4242.1699999880-000000000.tmp",
                                      ".keystore.json.old-1699999880-000000000.4242.1699999880-000000000.tmp",
                                      ".keystore.json.4244.1699999940-000000000.tmp"}));
}

}  // namespace
}  // namespace vltr::shell
