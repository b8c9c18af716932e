#pragma once
// The command services of the running program on GTK: the native dialogs, the clipboard, the main
// thread, the worker threads, the update service and the keystore folder under the per-user data folder.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "main/services/command_services.h"

namespace vltr::shell {

class GtkCommandServices {
 public:
  // dialog_title (the product name) titles the dialogs that have no title of their own. parent_window
  // gives the window the dialogs stay above; it is asked each time a dialog opens, on the main thread,
  // and may give null. Construct on the main thread, before the event loop runs.
  GtkCommandServices(std::string dialog_title, std::function<GtkWindow*()> parent_window);
  ~GtkCommandServices();
  GtkCommandServices(const GtkCommandServices&) = delete;
  GtkCommandServices& operator=(const GtkCommandServices&) = delete;

  CommandServices& services();

  // Call as soon as the exit begins (the window has gone): an update install under way is abandoned, its
  // download cut off, and no installer starts from then on. Also done by stop().
  void begin_exit();

  // Call once the event loop has ended (after the exit clearing): jobs for the main thread are dropped
  // from then on and workers waiting for one are released; tasks not yet started never start, and the
  // tasks under way are waited for, while everything they use still exists. Also done on destruction.
  void stop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vltr::shell
