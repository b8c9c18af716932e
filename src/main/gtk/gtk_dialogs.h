#pragma once
// The keystore commands' dialogs drawn by GTK: a warning message dialog with two labelled buttons and
// a file chooser in save mode, shown on the main thread while the asking worker waits.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "main/platform/dialogs.h"
#include "main/platform/main_thread.h"

namespace vltr::shell {

class GtkDialogs final : public Dialogs {
 public:
  // default_title (the product name) titles a dialog that has no title of its own. parent_window is
  // asked on the main thread each time a dialog opens and may give null.
  GtkDialogs(MainThread& main_thread, std::string default_title, std::function<GtkWindow*()> parent_window);

  bool confirm_dialog(const ConfirmDialog& dialog) override;
  Result<std::optional<std::filesystem::path>> choose_save_path(const SaveDialog& dialog) override;

 private:
  MainThread& main_thread_;
  std::string default_title_;
  std::function<GtkWindow*()> parent_window_;
};

}  // namespace vltr::shell
