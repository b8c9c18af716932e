#include "main/bridge/command_bridge.h"

#include <memory>

#include "main/bridge/command_table.h"

namespace vltr::shell {

namespace {

// A task command's body, answered even when it fails with an exception: with the poisoned-lock text
// when it failed holding one of the program's locks (as later takers of that lock will report), else
// with the bridge's own text. The page's call is answered either way.
Reply run_task_answered(CommandServices& services, const CommandEntry& command, Invocation& invocation) {
  const unsigned poisoned_before = locks_poisoned_on_this_thread();
  try {
    return command.body(services, invocation.arguments);
  } catch (...) {
    if (locks_poisoned_on_this_thread() != poisoned_before) return Reply::failure(POISONED_LOCK_TEXT);
    return Reply::failure("command " + invocation.command + " failed");
  }
}

}  // namespace

bool dispatch_command(CommandServices& services, Invocation invocation) {
  const CommandEntry* found = find_command(invocation.command);
  if (found == nullptr) return false;
  const CommandEntry& command = *found;

  if (command.runs_inline) {
    Reply reply = command.body(services, invocation.arguments);
    invocation.respond(std::move(reply));
    return true;
  }
  // Shared, since a task is a copyable function and the arguments are not copied.
  services.tasks.spawn([&services, &command, invocation = std::make_shared<Invocation>(std::move(invocation))] {
    Reply reply = run_task_answered(services, command, *invocation);
    services.main_thread.post(
        [respond = std::move(invocation->respond), reply = std::move(reply)]() mutable { respond(std::move(reply)); });
  });
  return true;
}

}  // namespace vltr::shell
