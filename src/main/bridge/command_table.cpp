/*
 * Turns a bridge call's arguments into a typed command call. A body reads the arguments its
 * command takes, replies with the first reading error without running the command, and otherwise
 * hands over the services and values. Commands that yield a Status get their reply from reply_of;
 * the others build their own. Qualified calls name the command in vltr::shell, not the body of the
 * same name.
 */
#include "main/bridge/command_table.h"

#include <utility>

#include "main/clipboard/copied_secret.h"
#include "main/clipboard/wiped_text.h"
#include "main/commands/keystore_commands.h"
#include "main/commands/update_commands.h"

namespace vltr::shell::command_bodies {

namespace {

// A Status has no value to send, so success becomes the text null; an error text is passed on
// unchanged.
Reply reply_of(const Status& status) {
  return status ? Reply::value("null") : Reply::failure(status.error());
}

}  // namespace

Reply ks_load(CommandServices& services, CommandArguments&) {
  return vltr::shell::ks_load(services);
}

Reply ks_save(CommandServices& services, CommandArguments& arguments) {
  const Result<std::string> json = arguments.required_text("json");
  if (!json) return Reply::failure(json.error());
  // Two layers: the Result tells whether reading worked, the optional inside whether there is a
  // text. Only the first is tested here, so an empty optional goes on to ks_save.
  const Result<std::optional<std::string>> lang = arguments.optional_text("lang");
  if (!lang) return Reply::failure(lang.error());
  return vltr::shell::ks_save(services, *json, *lang);
}

Reply ks_delete(CommandServices& services, CommandArguments& arguments) {
  const Result<std::optional<std::string>> lang = arguments.optional_text("lang");
  if (!lang) return Reply::failure(lang.error());
  return vltr::shell::ks_delete(services, *lang);
}

Reply save_backup(CommandServices& services, CommandArguments& arguments) {
  const Result<std::string> json = arguments.required_text("json");
  if (!json) return Reply::failure(json.error());
  const Result<std::string> name = arguments.required_text("name");
  if (!name) return Reply::failure(name.error());
  return vltr::shell::save_backup(services, *json, *name);
}

Reply copy_secret(CommandServices& services, CommandArguments& arguments) {
  // Not const, unlike the arguments of the other bodies, so that the string can be moved into
  // WipedText.
  Result<std::string> text = arguments.required_text("text");
  if (!text) return Reply::failure(text.error());
  const WipedText secret(std::move(*text));
  // The command gets only a view, so secret must live until it returns; its destructor then
  // overwrites the text.
  return reply_of(vltr::shell::copy_secret(services.clipboard, services.statics, secret.text));
}

// The table runs this body on a worker, so the command also needs main_thread, where the clipboard
// work happens.
Reply clear_secret(CommandServices& services, CommandArguments&) {
  return reply_of(clear_copied_secret(services.clipboard, services.main_thread, services.statics));
}

Reply update_available(CommandServices& services, CommandArguments&) {
  return vltr::shell::update_available(services.statics);
}

Reply update_install(CommandServices& services, CommandArguments&) {
  return vltr::shell::update_install(services);
}

}  // namespace vltr::shell::command_bodies
