#pragma once
// The native dialogs the keystore commands need. Both calls come from a worker thread, are shown on the
// main thread and block the worker until the user answers; the main thread keeps running meanwhile.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace vltr::shell {

// A warning message with exactly two buttons.
struct ConfirmDialog {
  std::string title;
  std::string message;
  std::string ok_label;
  std::string cancel_label;
};

// A save dialog with a suggested file name and one file-type filter.
struct SaveDialog {
  std::string suggested_name;
  std::string filter_name;
  std::vector<std::string> filter_extensions;  // without the dot, e.g. "json"
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // True only when the user chose the OK button; the Cancel button and closing the dialog give false.
  virtual bool confirm_dialog(const ConfirmDialog& dialog) = 0;

  // The chosen file, nothing when the dialog was cancelled, or the dialog service's error text (without
  // a code) when the chosen location is not a file-system path.
  virtual Result<std::optional<std::filesystem::path>> choose_save_path(const SaveDialog& dialog) = 0;
};

}  // namespace vltr::shell
