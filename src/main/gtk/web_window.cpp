/*
 * Builds a GTK window around one web view and turns its signals into calls of the handlers it was
 * given. The constructor wires up the bridge and the signals before it loads the page, so that the
 * first load already passes through them. Afterwards on_decide_policy and on_create report where
 * the page wants to go. window_ doubles as the sign of life: on_destroy clears it, and the methods
 * that need the window check it first.
 */
#include "main/gtk/web_window.h"

#include <string>
#include <utility>

#include "main/gtk/focus_time.h"
#include "main/gtk/lean_web_view.h"
#include "main/manifest/page_files.h"
#include "main/navigation/page_origin.h"

namespace vltr::shell {
namespace {

// The program's icon, from the embedded files the page uses as well.
void set_icon(GtkWindow* window, const AppManifest& manifest) {
  const auto png = serve_page_file(manifest, "/icon-192.png");
  if (!png) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // The image is complete only once the loader is closed, and a loader must be closed before its
  // last reference goes, also after a failed write. Closing it a second time does nothing.
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->body.data()), png->body.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr))
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  else
    gdk_pixbuf_loader_close(loader, nullptr);
  g_object_unref(loader);
}

const char* request_address(WebKitNavigationAction* action) {
  // The text belongs to the request, so a caller must use or copy it before its signal handler
  // returns.
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

}  // namespace

WebWindow::WebWindow(WebKitWebContext* context, bool driven, const AppManifest& manifest, const WindowConfig& config,
                     NavigationHandler on_navigation, NewWindowHandler on_new_window,
                     std::function<bool(Invocation)> dispatch, std::function<void()> on_destroyed)
    : on_navigation_(std::move(on_navigation)),
      on_new_window_(std::move(on_new_window)),
      on_destroyed_(std::move(on_destroyed)),
      bridge_{&manifest, config.label, nullptr, std::move(dispatch)} {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);
  set_icon(window_, manifest);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // These three properties can be set only while the view is being constructed. The view keeps its
  // own reference to content, which therefore stays valid below after the unref.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation", driven, nullptr));
  g_object_unref(content);
  set_lean_settings(webkit_web_view_get_settings(view));
  // Set before the page can call, since the bridge asks this view for the address of each message.
  bridge_.view = view;
  install_page_bridge(content, bridge_);

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));

  webkit_web_view_load_uri(view, (std::string(PAGE_ORIGIN) + "/" + config.page).c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
}

WebWindow::~WebWindow() {
  if (window_) {
    // Disconnected first, so that destroying the window from here does not run on_destroyed_,
    // which is meant for a close by the user. After such a close window_ is null and nothing is
    // left to destroy.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

Status WebWindow::unminimize() {
  if (!window_) return error("the window is closed");
  gtk_window_deiconify(window_);
  return {};
}

Status WebWindow::set_focus() {
  if (!window_) return error("the window is closed");
  // Window managers may refuse focus to a request without a recent time, hence the explicit one.
  gtk_window_present_with_time(window_, focus_time(GTK_WIDGET(window_)));
  return {};
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer data) {
  auto& self = *static_cast<WebWindow*>(data);
  // FALSE leaves responses to WebKit's default handling. They must leave here, because the cast
  // below holds only for the navigation and new-window types.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string address = request_address(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    self.on_new_window_(address);
    webkit_policy_decision_ignore(decision);
  } else if (self.on_navigation_(address)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE ends the signal, so WebKit's default handler does not decide again.
  return TRUE;
}

GtkWidget* WebWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  static_cast<WebWindow*>(data)->on_new_window_(request_address(action));
  return nullptr;  // never a second window
}

void WebWindow::on_destroy(GtkWidget*, gpointer data) {
  auto& self = *static_cast<WebWindow*>(data);
  // Cleared before the callback, which thus already finds the window closed.
  self.window_ = nullptr;
  if (self.on_destroyed_) self.on_destroyed_();
}

}  // namespace vltr::shell
