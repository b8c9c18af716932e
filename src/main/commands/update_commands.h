#pragma once
// The page's view of a pending update: whether one is there, and the request to install it.

#include "main/services/command_services.h"
#include "main/services/reply.h"

namespace vltr::shell {

// The pending release's version text, or null (also when PENDING_UPDATE is poisoned). Inline.
Reply update_available(NativeStatics& statics);

// Installs the pending release; replies only when it cannot. Runs on a worker.
Reply update_install(CommandServices& services);

}  // namespace vltr::shell
