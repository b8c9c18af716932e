#include "main/bridge/command_bridge.h"

#include <array>
#include <string_view>

#include "main/bridge/command_arguments.h"
#include "main/clipboard/copied_secret.h"
#include "main/clipboard/wiped_text.h"
#include "main/commands/keystore_commands.h"
#include "main/commands/update_commands.h"

namespace vltr::shell {

namespace {

enum class Command {
  ks_load,
  ks_save,
  ks_delete,
  save_backup,
  copy_secret,
  clear_secret,
  update_available,
  update_install
};

struct CommandName {
  std::string_view name;
  Command command;
};

constexpr std::array<CommandName, 8> kCommands = {{
    {"ks_load", Command::ks_load},
    {"ks_save", Command::ks_save},
    {"ks_delete", Command::ks_delete},
    {"save_backup", Command::save_backup},
    {"copy_secret", Command::copy_secret},
    {"clear_secret", Command::clear_secret},
    {"update_available", Command::update_available},
    {"update_install", Command::update_install},
}};

Reply reply_of(const Status& status) {
  return status ? Reply::value("null") : Reply::failure(status.error());
}

Reply run_copy_secret(CommandServices& services, CommandArguments& arguments) {
  Result<std::string> text = arguments.required_text("text");
  if (!text) return Reply::failure(text.error());
  const WipedText secret(std::move(*text));
  return reply_of(copy_secret(services, secret.text));
}

Reply run_ks_save(CommandServices& services, CommandArguments& arguments) {
  const Result<std::string> json = arguments.required_text("json");
  if (!json) return Reply::failure(json.error());
  const Result<std::optional<std::string>> lang = arguments.optional_text("lang");
  if (!lang) return Reply::failure(lang.error());
  return ks_save(services, *json, *lang);
}

Reply run_ks_delete(CommandServices& services, CommandArguments& arguments) {
  const Result<std::optional<std::string>> lang = arguments.optional_text("lang");
  if (!lang) return Reply::failure(lang.error());
  return ks_delete(services, *lang);
}

Reply run_save_backup(CommandServices& services, CommandArguments& arguments) {
  const Result<std::string> json = arguments.required_text("json");
  if (!json) return Reply::failure(json.error());
  const Result<std::string> name = arguments.required_text("name");
  if (!name) return Reply::failure(name.error());
  return save_backup(services, *json, *name);
}

// The body of a command that runs inline, on the main thread.
Reply run_inline(CommandServices& services, Command command, CommandArguments& arguments) {
  switch (command) {
    case Command::ks_load: return ks_load(services);
    case Command::copy_secret: return run_copy_secret(services, arguments);
    default: return update_available(services.statics);
  }
}

// The body of a command that runs as a task, on a worker.
Reply run_task(CommandServices& services, Command command, CommandArguments& arguments) {
  switch (command) {
    case Command::ks_save: return run_ks_save(services, arguments);
    case Command::ks_delete: return run_ks_delete(services, arguments);
    case Command::save_backup: return run_save_backup(services, arguments);
    case Command::clear_secret: return reply_of(clear_copied_secret(services));
    default: return update_install(services);
  }
}

// A task command's body, answered even when it fails with an exception: with the poisoned-lock text
// when it failed holding one of the program's locks (as later takers of that lock will report), else
// with the bridge's own text. The page's call is answered either way.
Reply run_task_answered(CommandServices& services, Command command, Invocation& invocation) {
  const unsigned poisoned_before = locks_poisoned_on_this_thread();
  try {
    return run_task(services, command, invocation.arguments);
  } catch (...) {
    if (locks_poisoned_on_this_thread() != poisoned_before) return Reply::failure(POISONED_LOCK_TEXT);
    return Reply::failure("command " + invocation.command + " failed");
  }
}

bool runs_inline(Command command) {
  return command == Command::ks_load || command == Command::copy_secret || command == Command::update_available;
}

}  // namespace

bool dispatch_command(CommandServices& services, Invocation invocation) {
  const CommandName* found = nullptr;
  for (const CommandName& known : kCommands) {
    if (known.name == invocation.command) found = &known;
  }
  if (found == nullptr) return false;
  const Command command = found->command;

  if (runs_inline(command)) {
    Reply reply = run_inline(services, command, invocation.arguments);
    invocation.respond(std::move(reply));
    return true;
  }
  // Shared, since a task is a copyable function and the arguments are not copied.
  services.tasks.spawn([&services, command, invocation = std::make_shared<Invocation>(std::move(invocation))] {
    Reply reply = run_task_answered(services, command, *invocation);
    services.main_thread.post(
        [respond = std::move(invocation->respond), reply = std::move(reply)]() mutable { respond(std::move(reply)); });
  });
  return true;
}

}  // namespace vltr::shell
