/*
 * Looks up a command's arguments by name and hands back their text, or an error that names the
 * command and the argument. Both readers share find, but required_text empties the entry it reads
 * while optional_text copies it, so a name should be read through required_text once.
 */
#include "main/services/command_arguments.h"

#include <utility>

namespace vltr::shell {

CommandArguments::CommandArguments(std::string command, std::vector<Argument> arguments)
    : command_(std::move(command)), arguments_(std::move(arguments)) {}

CommandArguments::Argument* CommandArguments::find(std::string_view name) {
  // Searching from the back lets the later duplicate win: for a, b, a the third entry is returned.
  for (auto argument = arguments_.rbegin(); argument != arguments_.rend(); ++argument) {
    if (std::string_view(argument->name.data(), argument->name.size()) == name) return &*argument;
  }
  return nullptr;
}

Result<std::string> CommandArguments::required_text(std::string_view name) {
  Argument* found = find(name);
  if (found == nullptr) return error("command " + command_ + ": argument " + std::string(name) + " is missing");
  if (found->kind != Argument::Kind::text) {
    return error("command " + command_ + ": argument " + std::string(name) + " must be a string");
  }
  std::string text(found->text.begin(), found->text.end());
  // The entry stays in the list with its kind unchanged, so reading it again gives an empty text,
  // not a missing-argument error.
  found->text = WipedChars();  // the old buffer is wiped as it goes
  return text;
}

Result<std::optional<std::string>> CommandArguments::optional_text(std::string_view name) {
  const Argument* found = find(name);
  if (found == nullptr || found->kind == Argument::Kind::null) return std::optional<std::string>();
  if (found->kind != Argument::Kind::text) {
    return error("command " + command_ + ": argument " + std::string(name) + " must be a string or null");
  }
  return std::optional<std::string>(std::string(found->text.begin(), found->text.end()));
}

}  // namespace vltr::shell
