#pragma once
// The commands of the bridge: for each command that the manifest names (manifest/permissions.h), whether
// it runs inline on the main thread or as a task on a worker, and its body (which reads its own
// arguments). The dispatcher reads this table; the build checks that it names the manifest's commands.

#include <algorithm>
#include <array>
#include <string_view>

#include "main/manifest/permissions.h"
#include "main/services/command_arguments.h"
#include "main/services/command_services.h"
#include "main/services/reply.h"

namespace vltr::shell {

using CommandBody = Reply (*)(CommandServices& services, CommandArguments& arguments);

struct CommandEntry {
  std::string_view name;
  bool runs_inline;
  CommandBody body;
};

// The bodies: each reads its arguments (an argument error is its reply) and runs its command.
namespace command_bodies {
Reply ks_load(CommandServices& services, CommandArguments& arguments);
Reply ks_save(CommandServices& services, CommandArguments& arguments);
Reply ks_delete(CommandServices& services, CommandArguments& arguments);
Reply save_backup(CommandServices& services, CommandArguments& arguments);
Reply copy_secret(CommandServices& services, CommandArguments& arguments);
Reply clear_secret(CommandServices& services, CommandArguments& arguments);
Reply update_available(CommandServices& services, CommandArguments& arguments);
Reply update_install(CommandServices& services, CommandArguments& arguments);
}  // namespace command_bodies

inline constexpr std::array<CommandEntry, 8> COMMANDS = {{
    {"ks_load", true, command_bodies::ks_load},
    {"ks_save", false, command_bodies::ks_save},
    {"ks_delete", false, command_bodies::ks_delete},
    {"save_backup", false, command_bodies::save_backup},
    {"copy_secret", true, command_bodies::copy_secret},
    {"clear_secret", false, command_bodies::clear_secret},
    {"update_available", true, command_bodies::update_available},
    {"update_install", false, command_bodies::update_install},
}};
// A command without a permission could never be called; a permission without a command would be unknown.
static_assert(std::ranges::equal(COMMANDS, BRIDGE_COMMANDS, {}, &CommandEntry::name),
              "the table and the manifest's BRIDGE_COMMANDS name the same commands in the same order");

// The entry of the command called exactly name (bytes, letter case and length count), or null.
constexpr const CommandEntry* find_command(std::string_view name) {
  for (const CommandEntry& entry : COMMANDS) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace vltr::shell
