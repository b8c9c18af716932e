#pragma once
// The time stamp in backup and temporary file names: whole seconds since 1970-01-01 00:00:00 UTC, "-",
// and the rest in nanoseconds with 9 digits.

#include <chrono>
#include <string>

namespace vltr::shell {

// A time before 1970 gives "0-000000000".
std::string backup_timestamp(std::chrono::nanoseconds since_epoch);

}  // namespace vltr::shell
