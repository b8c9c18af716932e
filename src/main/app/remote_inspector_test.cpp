/*
 * Sets both inspector variables and an unrelated one in the test's own environment, then checks
 * which survive.
 */
#include "main/app/remote_inspector.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vltr::shell {
namespace {

TEST(RemoteInspector, BothServerSettingsAreRemovedAndNothingElse) {
  ::setenv("WEBKIT_INSPECTOR_SERVER", "127.0.0.1:9222", 1);
  ::setenv("WEBKIT_INSPECTOR_HTTP_SERVER", "127.0.0.1:9223", 1);
  ::setenv("VLTR_UNRELATED_SETTING", "kept", 1);
  close_remote_inspector();
  EXPECT_EQ(std::getenv("WEBKIT_INSPECTOR_SERVER"), nullptr);
  EXPECT_EQ(std::getenv("WEBKIT_INSPECTOR_HTTP_SERVER"), nullptr);
  // Guards against clearing the whole environment, which would also satisfy the two checks above.
  EXPECT_STREQ(std::getenv("VLTR_UNRELATED_SETTING"), "kept");
  ::unsetenv("VLTR_UNRELATED_SETTING");
}

}  // namespace
}  // namespace vltr::shell
