#pragma once
// The running application as the program's own code sees it: the shareable handle that the setup step,
// the window handlers and the second-launch callback hold. The backend owns the windows behind it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "main/manifest/manifest.h"

namespace vltr::shell {

// What the commands run with (main/services/). Named here only: the services use these interfaces, so
// the interfaces cannot include them.
struct CommandServices;

// The address the window is about to load; true lets it load, false cancels the navigation.
using NavigationHandler = std::function<bool(const std::string& address)>;
// The address of a requested new window; the window never opens one, whatever the handler does.
using NewWindowHandler = std::function<void(const std::string& address)>;

class Window {
 public:
  virtual ~Window() = default;
  virtual Status unminimize() = 0;
  virtual Status set_focus() = 0;
};

class App {
 public:
  virtual ~App() = default;

  // Builds a web-view window from its manifest entry, showing the entry's page.
  virtual Status build_window(const WindowConfig& config, NavigationHandler on_navigation,
                              NewWindowHandler on_new_window) = 0;
  // The window with this label, or null when there is none.
  virtual std::shared_ptr<Window> window(std::string_view label) = 0;
  // Hands the full address to the system's default browser.
  virtual Status open_url(const std::string& address) = 0;
  // What the commands reach: dialogs, clipboard, main thread, workers, the update service and the shared
  // statics.
  virtual CommandServices& command_services() = 0;
  // The manifest the application was built from.
  virtual const AppManifest& manifest() const = 0;
  // The shell's own clean-up before the process ends without an exit event (an update's installer is
  // about to start). The program may still go on if the installer then fails to start.
  virtual void clean_up_before_exit() = 0;
};

using AppHandle = std::shared_ptr<App>;

}  // namespace vltr::shell
