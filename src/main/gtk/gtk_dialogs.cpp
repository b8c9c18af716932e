/*
 * Runs each dialog as a job on the main thread, which writes the user's answer into the caller's
 * local variable by reference. This relies on run_and_wait returning only once the job has
 * finished or can no longer run. gtk_dialog_run spins a nested loop, so other main-thread jobs go
 * on meanwhile.
 */
#include "main/gtk/gtk_dialogs.h"

namespace vltr::shell {

GtkDialogs::GtkDialogs(MainThread& main_thread, std::string default_title, std::function<GtkWindow*()> parent_window)
    : main_thread_(main_thread), default_title_(std::move(default_title)), parent_window_(std::move(parent_window)) {}

bool GtkDialogs::confirm_dialog(const ConfirmDialog& dialog) {
  // Stays false if the job is dropped after the main thread's stop(), so an exit counts as a
  // refusal.
  bool accepted = false;
  main_thread_.run_and_wait([&] {
    // The texts are plain text, never markup: "%s" keeps them from being read as format or markup.
    GtkWidget* box = gtk_message_dialog_new(parent_window_(), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE,
                                            "%s", dialog.title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", dialog.message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), dialog.title.c_str());
    gtk_dialog_add_button(GTK_DIALOG(box), dialog.cancel_label.c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(box), dialog.ok_label.c_str(), GTK_RESPONSE_ACCEPT);
    // Enter cancels by default; Escape or closing the box gives a response other than ACCEPT, also
    // a refusal.
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
    accepted = gtk_dialog_run(GTK_DIALOG(box)) == GTK_RESPONSE_ACCEPT;
    gtk_widget_destroy(box);
  });
  return accepted;
}

Result<std::optional<std::filesystem::path>> GtkDialogs::choose_save_path(const SaveDialog& dialog) {
  // Starts as an empty optional, which is what a cancelled or dropped dialog returns.
  Result<std::optional<std::filesystem::path>> chosen = std::optional<std::filesystem::path>();
  main_thread_.run_and_wait([&] {
    GtkWidget* chooser =
        gtk_file_chooser_dialog_new(default_title_.c_str(), parent_window_(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), dialog.suggested_name.c_str());
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, dialog.filter_name.c_str());
    for (const std::string& extension : dialog.filter_extensions) {
      // Extension "json" gives the pattern "*.json"; it only filters the listing and appends
      // nothing to a typed name.
      gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
    }
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      // Null when the accepted location has no local path: reported as an error, not as a cancel.
      if (path == nullptr) {
        chosen = error("the chosen location is not a file on this computer");
      } else {
        chosen = std::optional<std::filesystem::path>(path);
        g_free(path);
      }
    }
    gtk_widget_destroy(chooser);
  });
  return chosen;
}

}  // namespace vltr::shell
