#pragma once
// The one way from the page into the native side. The page's transport hands every call of
// __SHELL__.core.invoke to dispatch_command on the main thread.

#include <functional>
#include <string>

#include "main/bridge/command_arguments.h"
#include "main/bridge/command_services.h"
#include "main/bridge/reply.h"

namespace vltr::shell {

// Sends one reply to the page. dispatch_command calls it exactly once per consumed invocation, always
// on the main thread: inline commands before dispatch_command returns, task commands later.
using Responder = std::function<void(Reply)>;

struct Invocation {
  std::string command;
  CommandArguments arguments;
  Responder respond;
};

// True when the command is one of the eight and the invocation is consumed; false for any other name,
// in which case the responder was not called and the transport answers that the command is unknown.
bool dispatch_command(CommandServices& services, Invocation invocation);

}  // namespace vltr::shell
