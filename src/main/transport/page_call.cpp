/*
 * Parses a posted call first, then checks the page's origin and the window's grant, and hands what
 * passes to the dispatcher. Refusals go straight out through the call's send function. After the
 * checks that function moves to shared storage, so the handler may still answer once
 * handle_page_call has returned.
 */
#include "main/transport/page_call.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "main/manifest/permissions.h"
#include "main/navigation/page_origin.h"
#include "main/navigation/url_parts.h"
#include "main/transport/page_message.h"

namespace vltr::shell {
namespace {

bool from_page_origin(const std::string& address) {
  const auto url = split_url(address);
  return url && url->username.empty() && url->password.empty() && origin_of(*url) == PAGE_ORIGIN;
}

}  // namespace

std::string encode_reply(const Reply& reply) {
  // A value is spliced in as it stands, so it must already be JSON text; an error is escaped, with
  // invalid UTF-8 replaced instead of throwing.
  if (reply.ok) return R"({"ok":true,"value":)" + reply.text + "}";
  return nlohmann::json{{"ok", false}, {"error", reply.text}}.dump(-1, ' ', false,
                                                                   nlohmann::json::error_handler_t::replace);
}

void handle_page_call(PageCall call) {
  const auto refuse = [&](const std::string& text) { call.send(encode_reply(Reply::failure(text))); };
  std::optional<PageMessage> message = read_page_message(std::string_view(call.message.data(), call.message.size()));
  call.message = WipedChars();  // read once; the buffer is wiped as it goes
  if (!message) return refuse("invalid command call");
  if (!from_page_origin(call.page_address) ||
      !is_command_granted(call.manifest, call.window, PAGE_ORIGIN, message->command))
    return refuse("command " + message->command + " not allowed");

  const std::string name = message->command;
  // refuse calls call.send, so no refusal may come after this move.
  auto send = std::make_shared<std::function<void(std::string)>>(std::move(call.send));
  const bool consumed = call.dispatch(Invocation{
      .command = name,
      .arguments = std::move(message->arguments),
      .respond = [send](Reply reply) { (*send)(encode_reply(reply)); },
  });
  if (!consumed) (*send)(encode_reply(Reply::failure("command " + name + " not found")));
}

}  // namespace vltr::shell
