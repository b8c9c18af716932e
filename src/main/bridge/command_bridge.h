#pragma once
// The one way from the page into the native side. The page's transport hands every call of
// __SHELL__.core.invoke to dispatch_command on the main thread.

#include "main/services/command_services.h"
#include "main/services/invocation.h"

namespace vltr::shell {

// True when the command is one of the eight and the invocation is consumed; false for any other name,
// in which case the responder was not called and the transport answers that the command is unknown.
bool dispatch_command(CommandServices& services, Invocation invocation);

}  // namespace vltr::shell
