/*
 * Connects the running application to the program's own code. Setup looks up the main window's
 * entry in the manifest, has the window built with two link handlers, and starts the update thread
 * only after that has succeeded. The other two callbacks run later and reach what they need
 * through the application handle, so no state is kept here between calls.
 */
#include "main/app/app_callbacks.h"

#include <system_error>
#include <thread>

#include "main/clipboard/copied_secret.h"
#include "main/navigation/link_policy.h"
#include "main/services/command_services.h"

namespace vltr::shell {
namespace {

// The link policy's way to the system browser: through the application that owns the window.
OpenUrl browser_of(App& app) {
  // The returned function refers to the application without owning it, so the caller must hold a
  // locked handle for as long as it is used.
  return [&app](const std::string& address) { return app.open_url(address); };
}

}  // namespace

Status setup_app(const AppManifest& manifest, const AppHandle& app, const UpdateLoop& update_loop) {
  (void)app->command_services().keystore_dir();

  const WindowConfig* entry = nullptr;
  // Labels are compared exactly and the first match wins, so "Main" or "main " does not count.
  for (const WindowConfig& window : manifest.windows)
    if (window.label == MAIN_WINDOW) {
      entry = &window;
      break;
    }
  if (!entry) return error("missing main window config");

  // The handlers hold the application weakly: it owns the window, which owns them.
  const std::weak_ptr<App> weak_app = app;
  Status window = app->build_window(
      *entry,
      [weak_app](const std::string& address) {
        const AppHandle navigating = weak_app.lock();
        // Once the application is gone the lock gives null, and the navigation is refused.
        return navigating && on_main_navigation(browser_of(*navigating), address);
      },
      [weak_app](const std::string& address) {
        if (const AppHandle opening = weak_app.lock()) on_main_new_window(browser_of(*opening), address);
      });
  if (!window) return window;

  try {
    // std::thread copies the function and the handle, so the detached thread does not depend on
    // the caller's references.
    std::thread(update_loop, app).detach();
  } catch (const std::system_error& e) {
    return error(std::string("unable to start the update thread: ") + e.what());
  }
  return {};
}

void on_second_instance(const AppHandle& app, const std::vector<std::string>&, const std::string&) {
  const auto window = app->window(MAIN_WINDOW);
  // A second launch can arrive before setup has built the window.
  if (!window) return;
  (void)window->unminimize();
  (void)window->set_focus();
}

void on_run_event(const AppHandle& app, RunEvent event) {
  if (event != RunEvent::exit) return;
  CommandServices& services = app->command_services();
  (void)clear_copied_secret(services.clipboard, services.main_thread, services.statics);
}

}  // namespace vltr::shell
