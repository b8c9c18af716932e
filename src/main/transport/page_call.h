#pragma once
// One call of __SHELL__.core.invoke as the transport receives it: a JSON text posted by the page,
// checked against the calling page's origin and the window's grant before the command handler sees it,
// and answered with one JSON text.

#include <functional>
#include <string>
#include <string_view>

#include "base/wipe.h"
#include "main/manifest/manifest.h"
#include "main/services/invocation.h"

namespace vltr::shell {

// The reply text the page's script turns into a settled promise: {"ok":true,"value":…} resolves it with
// the value, {"ok":false,"error":"…"} rejects it with exactly that text.
std::string encode_reply(const Reply& reply);

struct PageCall {
  const AppManifest& manifest;
  std::string window;                                // label of the calling window
  std::string page_address;                          // the address the calling web view shows
  WipedChars message;                                // the posted JSON text: {"cmd": name, "args": {…}}
  std::function<bool(Invocation)> dispatch;          // the program's command handler
  std::function<void(std::string reply_json)> send;  // called exactly once
};

// Checks the call, hands it to the command handler and sees that it is answered exactly once.
void handle_page_call(PageCall call);

}  // namespace vltr::shell
