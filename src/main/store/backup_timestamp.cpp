/*
 * Splits a nanosecond count into whole seconds and a zero-padded remainder: 1'000'000'001 gives
 * "1-000000001".
 */
#include "main/store/backup_timestamp.h"

#include <cstdio>

namespace vltr::shell {

std::string backup_timestamp(std::chrono::nanoseconds since_epoch) {
  const long long total = since_epoch.count() < 0 ? 0 : since_epoch.count();
  char text[48];
  std::snprintf(text, sizeof text, "%lld-%09lld", total / 1'000'000'000LL, total % 1'000'000'000LL);
  return text;
}

}  // namespace vltr::shell
