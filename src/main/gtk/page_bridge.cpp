/*
 * Carries a page's command calls into the program and the answers back. The injected script posts
 * each call on the channel, on_message adds the view's address and passes both to
 * handle_page_call, and the send callback given there brings the JSON answer to send_reply, which
 * settles the promise. on_message takes a reference on the reply and on its JavaScript context;
 * send_reply releases both, so send must run exactly once for each message.
 */
#include "main/gtk/page_bridge.h"

#include <utility>

#include "main/transport/page_call.h"
#include "main/transport/page_message.h"

namespace vltr::shell {
namespace {

// The script below spells this name out itself, so the two must change together.
constexpr const char* CHANNEL = "vltrShell";

// Calls that cannot be encoded (a BigInt argument, say) reject instead of throwing at the caller.
constexpr const char* BRIDGE_SCRIPT = R"JS((() => {
  const channel = window.webkit.messageHandlers.vltrShell;
  const invoke = async (cmd, args) => {
    const reply = JSON.parse(await channel.postMessage(JSON.stringify({ cmd: String(cmd), args: args ?? {} })));
    if (reply.ok) return reply.value;
    throw reply.error;
  };
  Object.defineProperty(window, '__SHELL__', {
    value: Object.freeze({ core: Object.freeze({ invoke }) }),
  });
})();)JS";

// Sends the reply on the main thread, whichever thread the command ended on.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string json;
};

// Frees everything the PendingReply holds, so it may run only once: G_SOURCE_REMOVE keeps a queued
// call from being repeated with deleted data.
gboolean send_reply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  JSCValue* value = jsc_value_new_string(pending->context, pending->json.c_str());
  webkit_script_message_reply_return_value(pending->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  delete pending;
  return G_SOURCE_REMOVE;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& bridge = *static_cast<PageBridge*>(data);
  // A message that is not text goes on as null instead of being dropped here, so that the call
  // still reaches handle_page_call with a way to answer.
  WipedChars message = take_engine_copy(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr, g_free);
  const char* address = webkit_web_view_get_uri(bridge.view);
  // The value only lends its context, and the command may end after this handler has returned, so
  // both the context and the reply need a reference of their own.
  auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  webkit_script_message_reply_ref(reply);
  handle_page_call(PageCall{
      .manifest = *bridge.manifest,
      .window = bridge.window,
      .page_address = address ? address : "",
      .message = std::move(message),
      .dispatch = bridge.dispatch,
      .send =
          [reply, context](std::string json) {
            g_main_context_invoke(nullptr, send_reply, new PendingReply{reply, context, std::move(json)});
          },
  });
  return TRUE;
}

}  // namespace

void install_page_bridge(WebKitUserContentManager* manager, PageBridge& bridge) {
  const gchar* const allowed[] = {"vltr://localhost/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(BRIDGE_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  // Connected before the channel is registered, so that no message can arrive without a receiver.
  // The part after the two colons limits the signal to this channel.
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + CHANNEL).c_str(),
                   G_CALLBACK(on_message), &bridge);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, CHANNEL, nullptr);
}

}  // namespace vltr::shell
