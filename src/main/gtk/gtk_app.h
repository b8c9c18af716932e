#pragma once
// The running application on GTK: its web context (with the page's scheme), its windows, the URL opener
// and the command services.

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "main/gtk/automation.h"
#include "main/gtk/gtk_command_services.h"
#include "main/gtk/web_window.h"
#include "main/platform/app.h"

namespace vltr::shell {

class GtkApp final : public App {
 public:
  // Made on the main thread once GTK is initialised. on_window_closed runs when the user closes a window,
  // once an update install under way has been abandoned.
  // A launch driven by WebDriver brings its automation setup; any other an empty one.
  GtkApp(const AppManifest& manifest, std::function<bool(CommandServices&, Invocation)> command_handler,
         std::function<void()> on_window_closed, const AutomationSetup& automation);
  ~GtkApp() override;
  GtkApp(const GtkApp&) = delete;
  GtkApp& operator=(const GtkApp&) = delete;

  Status build_window(const WindowConfig& config, NavigationHandler on_navigation,
                      NewWindowHandler on_new_window) override;
  std::shared_ptr<Window> window(std::string_view label) override;
  Status open_url(const std::string& address) override;
  CommandServices& command_services() override;
  const AppManifest& manifest() const override;
  void clean_up_before_exit() override;

  // Once the event loop has ended: drops the windows (and the handles their handlers hold), stops
  // queuing work for the main thread and ends the command tasks (see GtkCommandServices::stop).
  void shut_down();

 private:
  // The window the dialogs belong to and WebDriver drives; null until it is built.
  const WebWindow* main_window() const;

  // A copy of its own: the update thread keeps the application, and reads its manifest, after start-up's
  // own manifest is gone.
  const AppManifest manifest_;
  std::function<bool(CommandServices&, Invocation)> command_handler_;
  std::function<void()> on_window_closed_;
  WebKitWebContext* context_;
  bool driven_;
  std::map<std::string, std::shared_ptr<WebWindow>, std::less<>> windows_;
  GtkCommandServices services_;
};

}  // namespace vltr::shell
