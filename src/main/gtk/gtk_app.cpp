#include "main/gtk/gtk_app.h"

#include <cstdio>
#include <utility>

#include "main/gtk/lean_web_view.h"
#include "main/gtk/page_scheme.h"

namespace vltr::shell {

GtkApp::GtkApp(const AppManifest& manifest, std::function<bool(CommandServices&, Invocation)> command_handler,
               std::function<void()> on_window_closed, const AutomationSetup& automation)
    : manifest_(manifest),
      command_handler_(std::move(command_handler)),
      // The exit begins with the window's going: from then on no update installer may start.
      on_window_closed_([this, closed = std::move(on_window_closed)] {
        services_.begin_exit();
        closed();
      }),
      context_(webkit_web_context_new()),
      driven_(static_cast<bool>(automation)),
      services_(manifest.identity.product_name, [this]() -> GtkWindow* {
        const WebWindow* main = main_window();
        return main ? main->gtk_window() : nullptr;
      }) {
  // The page handles outside data (node answers, contract texts, history): its process runs in WebKit's
  // sandbox. Set before the first web process starts. A launch driven by the end-to-end tests is the one
  // exception: WebKit hands its web process the driver's inspector address, which the sandbox's own
  // network cannot reach.
  webkit_web_context_set_sandbox_enabled(context_, !driven_);
  register_page_scheme(context_, manifest_);
  if (driven_) {
    automation(context_, [this]() -> WebKitWebView* {
      const WebWindow* main = main_window();
      return main ? main->web_view() : nullptr;
    });
  }
}

GtkApp::~GtkApp() {
  shut_down();
  g_object_unref(context_);
}

Status GtkApp::build_window(const WindowConfig& config, NavigationHandler on_navigation,
                            NewWindowHandler on_new_window) {
  if (windows_.contains(config.label)) return error("a window labelled " + config.label + " already exists");
  auto dispatch = [this](Invocation invocation) {
    return command_handler_(services_.services(), std::move(invocation));
  };
  windows_.emplace(config.label,
                   std::make_shared<WebWindow>(context_, driven_, manifest_, config, std::move(on_navigation),
                                               std::move(on_new_window), std::move(dispatch), on_window_closed_));
  return {};
}

std::shared_ptr<Window> GtkApp::window(std::string_view label) {
  const auto found = windows_.find(label);
  if (found == windows_.end() || !found->second->gtk_window()) return nullptr;
  return found->second;
}

Status GtkApp::open_url(const std::string& address) {
  GError* failure = nullptr;
  GAppLaunchContext* launch = launch_context_without_lean_environment();
  const bool launched = g_app_info_launch_default_for_uri(address.c_str(), launch, &failure);
  g_object_unref(launch);
  if (launched) return {};
  std::string text = failure ? failure->message : "cannot open " + address;
  g_clear_error(&failure);
  return error(std::move(text));
}

CommandServices& GtkApp::command_services() {
  return services_.services();
}

const WebWindow* GtkApp::main_window() const {
  const auto found = windows_.find("main");
  return found == windows_.end() ? nullptr : found->second.get();
}

const AppManifest& GtkApp::manifest() const {
  return manifest_;
}

void GtkApp::clean_up_before_exit() {
  // Nothing of this shell outlives the process: the next launch finds the instance socket unanswered and
  // replaces it, and WebKit's processes end with their connection to this one. What this process has
  // written to its standard streams must not be lost when it ends without running its exit handlers.
  std::fflush(nullptr);
}

void GtkApp::shut_down() {
  windows_.clear();
  services_.stop();
}

}  // namespace vltr::shell
