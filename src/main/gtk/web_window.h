#pragma once
// A top-level window holding one web view that shows a page of the embedded files, with the program's
// navigation and new-window verdicts and the page bridge.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "main/gtk/page_bridge.h"
#include "main/platform/app.h"

namespace vltr::shell {

class WebWindow : public Window {
 public:
  // Builds and shows the window; on_destroyed runs when the user has closed it. A driven window's view is
  // controlled by automation (WebKit then accepts it for a WebDriver session).
  WebWindow(WebKitWebContext* context, bool driven, const AppManifest& manifest, const WindowConfig& config,
            NavigationHandler on_navigation, NewWindowHandler on_new_window, std::function<bool(Invocation)> dispatch,
            std::function<void()> on_destroyed);
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  Status unminimize() override;
  Status set_focus() override;

  // Both null once the window has been closed.
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return window_ ? bridge_.view : nullptr; }

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static void on_destroy(GtkWidget*, gpointer);

  GtkWindow* window_ = nullptr;
  NavigationHandler on_navigation_;
  NewWindowHandler on_new_window_;
  std::function<void()> on_destroyed_;
  PageBridge bridge_;
};

}  // namespace vltr::shell
