/*
 * Checks the stamp against a table of counts: the zero padding of the remainder, the carry into
 * seconds at 1'000'000'000, and negative counts, which all give the stamp of zero.
 */
#include "main/store/backup_timestamp.h"

#include <gtest/gtest.h>

namespace vltr::shell {
namespace {

TEST(BackupTimestamp, SecondsThenNineDigitNanoseconds) {
  using std::chrono::nanoseconds;
  const struct {
    long long nanos;
    const char* text;
  } cases[] = {
      {0, "0-000000000"},
      {1, "0-000000001"},
      {999'999'999, "0-999999999"},
      {1'000'000'000, "1-000000000"},
      {1'700'000'000'123'456'700LL, "1700000000-123456700"},
      {-1, "0-000000000"},  // a clock before 1970
      {-5'000'000'000LL, "0-000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(backup_timestamp(nanoseconds(c.nanos)), c.text) << c.nanos;
}

}  // namespace
}  // namespace vltr::shell
