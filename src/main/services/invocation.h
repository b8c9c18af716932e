#pragma once
// One call of a command as the page made it, with the way back to the page.

#include <functional>
#include <string>

#include "main/services/command_arguments.h"
#include "main/services/reply.h"

namespace vltr::shell {

// Sends one reply to the page. dispatch_command calls it exactly once per consumed invocation, always
// on the main thread: inline commands before dispatch_command returns, task commands later.
using Responder = std::function<void(Reply)>;

struct Invocation {
  std::string command;
  CommandArguments arguments;
  Responder respond;
};

}  // namespace vltr::shell
