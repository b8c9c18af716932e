#pragma once
// What the update check keeps of a newer release. The commands read only its version; the rest goes
// back to the update service unchanged when it installs.

#include <string>

namespace vltr::shell {

struct UpdateRecord {
  std::string version;
};

}  // namespace vltr::shell
