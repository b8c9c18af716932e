/*
 * Runs a table of version texts through the filter; a failed row prints its text.
 */
#include "updater/version_filter.h"

#include <gtest/gtest.h>

namespace vltr::updater {
namespace {

TEST(VersionFilter, ThreePartsOfOneToFiveDigits) {
  // Both sides of the length limit appear: 99999 passes, 123456 fails as first and as last part.
  // The last row's Arabic digit is no ASCII byte, so it fails.
  const struct {
    const char* version;
    bool passes;
  } cases[] = {
      {"1.2.10", true},   {"0.1.12", true},   {"0.0.0", true},   {"99999.99999.99999", true},
      {"01.2.3", true},  // the filter looks at the form only
      {"1.2", false},     {"1.2.3.4", false}, {"1.2.3-rc1", false}, {"2.0.0-beta.1", false},
      {"1.2.3+7", false}, {"1..3", false},    {".1.2", false},   {"1.2.", false},
      {"1.2.123456", false}, {"123456.0.0", false}, {"", false}, {"...", false},
      {"a.b.c", false},   {"1.2.3 ", false},  {" 1.2.3", false}, {"1.2.٣", false},
  };
  for (const auto& c : cases) EXPECT_EQ(passes_version_filter(c.version), c.passes) << c.version;
}

}  // namespace
}  // namespace vltr::updater
