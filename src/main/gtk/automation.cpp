#include "main/gtk/automation.h"

#include <algorithm>
#include <utility>

namespace vltr::shell {
namespace {

using DrivenView = std::function<WebKitWebView*()>;

// WebDriver connects as soon as the program listens, which can be before the main loop has run the setup
// that builds the window. Its request then waits here, on the main loop, until the window is there.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  const DrivenView& driven_view = *static_cast<DrivenView*>(data);
  const gint64 give_up = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  WebKitWebView* view = driven_view();
  while (view == nullptr && g_get_monotonic_time() < give_up) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10000);
    view = driven_view();
  }
  return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

void free_driven_view(gpointer data, GClosure*) {
  delete static_cast<DrivenView*>(data);
}

// The first argument is the program itself.
bool asks_for_automation(const std::vector<std::string>& args) {
  return args.size() > 1 && std::find(args.begin() + 1, args.end(), "--automation") != args.end();
}

}  // namespace

AutomationSetup automation_for_launch(const std::vector<std::string>& args) {
  if (!asks_for_automation(args)) return {};
  return [](WebKitWebContext* context, DrivenView driven_view) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    // The context owns the function: its sessions call it until the context is gone.
    g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started),
                          new DrivenView(std::move(driven_view)), free_driven_view, GConnectFlags{});
  };
}

}  // namespace vltr::shell
