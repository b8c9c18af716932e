#pragma once
// The page's view of a pending update: whether one is there, and the request to install it.

#include <string>

#include "main/bridge/command_services.h"
#include "main/bridge/reply.h"
#include "main/bridge/update_record.h"

namespace vltr::shell {

// Downloads, verifies and starts the installer of a release. On success it ends the process and does
// not return; it returns only with the update service's error text.
class UpdateInstaller {
 public:
  virtual ~UpdateInstaller() = default;
  virtual std::string install(const UpdateRecord& record) = 0;
};

// The pending release's version text, or null (also when PENDING_UPDATE is poisoned). Inline.
Reply update_available(NativeStatics& statics);

// Installs the pending release; replies only when it cannot. Runs on a worker.
Reply update_install(CommandServices& services);

}  // namespace vltr::shell
