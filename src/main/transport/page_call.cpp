#include "main/transport/page_call.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "main/manifest/permissions.h"
#include "main/navigation/page_origin.h"
#include "main/navigation/url_parts.h"

namespace vltr::shell {
namespace {

bool from_page_origin(const std::string& address) {
  const auto url = split_url(address);
  return url && url->username.empty() && url->password.empty() && origin_of(*url) == PAGE_ORIGIN;
}

struct Command {
  std::string name;
  std::string arguments_json;
};

// The posted text names the command and carries its named arguments as an object (absent means none).
std::optional<Command> read_message(const std::string& message) {
  const auto json = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  const auto name = json.find("cmd");
  const auto args = json.find("args");
  if (name == json.end() || !name->is_string()) return std::nullopt;
  if (args != json.end() && !args->is_object() && !args->is_null()) return std::nullopt;
  return Command{name->get<std::string>(), args == json.end() || args->is_null()
                                               ? "{}"
                                               : args->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

}  // namespace

std::string encode_reply(const Reply& reply) {
  if (reply.ok) return R"({"ok":true,"value":)" + reply.text + "}";
  return nlohmann::json{{"ok", false}, {"error", reply.text}}.dump(-1, ' ', false,
                                                                   nlohmann::json::error_handler_t::replace);
}

void handle_page_call(PageCall call) {
  const auto refuse = [&](const std::string& text) { call.send(encode_reply(Reply::failure(text))); };
  const auto command = read_message(call.message);
  if (!command) return refuse("invalid command call");
  if (!from_page_origin(call.page_address) ||
      !is_command_granted(call.manifest, call.window, PAGE_ORIGIN, command->name))
    return refuse("command " + command->name + " not allowed");

  const std::string name = command->name;
  auto send = std::make_shared<std::function<void(std::string)>>(std::move(call.send));
  const bool consumed = call.dispatch(Invocation{
      .command = name,
      .arguments_json = std::move(command->arguments_json),
      .respond = [send](Reply reply) { (*send)(encode_reply(reply)); },
  });
  if (!consumed) (*send)(encode_reply(Reply::failure("command " + name + " not found")));
}

}  // namespace vltr::shell
