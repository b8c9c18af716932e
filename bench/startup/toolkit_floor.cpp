// The toolkit's floor: about the least a WebKitGTK 4.1 program does to show a page in a window of the
// wallet's size, from a custom scheme, with the wallet's lean settings and sandbox. The page's files are
// read from FLOOR_PAGE_DIR. The page reports by navigating elsewhere: every address outside the scheme is
// written to standard output, one a line, and not followed.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "main/gtk/lean_web_view.h"

namespace {

constexpr char kScheme[] = "floor";

const char* media_type(const std::string& path) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  const std::string file = std::string(FLOOR_PAGE_DIR) + (path == "/" ? "/index.html" : path);
  gchar* contents = nullptr;
  gsize size = 0;
  GError* failure = nullptr;
  if (path.find("..") != std::string::npos || !g_file_get_contents(file.c_str(), &contents, &size, &failure)) {
    if (!failure) failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such file");
    webkit_uri_scheme_request_finish_error(request, failure);
    g_error_free(failure);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(size), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), media_type(path));
  g_object_unref(stream);
}

gboolean report_outside_addresses(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (g_str_has_prefix(address, kScheme) && address[sizeof kScheme - 1] == ':') return FALSE;
  std::printf("%s\n", address);
  std::fflush(stdout);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

int main() {
  vltr::shell::set_lean_environment();
  gtk_init(nullptr, nullptr);

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Toolkit floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 560, 900);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  vltr::shell::set_lean_settings(webkit_web_view_get_settings(view));
  g_signal_connect(view, "decide-policy", G_CALLBACK(report_outside_addresses), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, "floor://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
