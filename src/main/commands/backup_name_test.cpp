/*
 * Runs one table of names through suggested_backup_name and compares the exact result. The rows
 * cover dropped characters, leading dots, the length limit and the fallback. "../../x.json" loses
 * its slashes to become "....x.json" and then its leading dots, while ".json" shrinks to "json"
 * and so yields the default name.
 */
#include "main/commands/backup_name.h"

#include <gtest/gtest.h>

namespace vltr::shell {
namespace {

TEST(SuggestedBackupName, FiltersThePagesSuggestion) {
  const std::string long_json = std::string(75, 'a') + ".json";  // 80 kept characters
  const std::string too_long = std::string(76, 'a') + ".json";   // ".json" falls beyond 80
  const struct {
    std::string name;
    std::string suggested;
  } cases[] = {
      {"vltr-keystore-Q1234567.json", "vltr-keystore-Q1234567.json"},
      {"../../x.json", "x.json"},
      {".json", "vltr-keystore.json"},
      {"Backup.JSON", "vltr-keystore.json"},
      {"v\u00ed.json", "v.json"},
      {"my wallet/\\:*.json", "mywallet.json"},
      {"a.json", "a.json"},
      {"", "vltr-keystore.json"},
      {"....", "vltr-keystore.json"},
      {long_json, long_json},
      {too_long, "vltr-keystore.json"},
      {std::string(100, ' ') + "z.json", "z.json"},  // the limit counts kept characters only
  };
  for (const auto& c : cases) EXPECT_EQ(suggested_backup_name(c.name), c.suggested) << c.name;
}

}  // namespace
}  // namespace vltr::shell
