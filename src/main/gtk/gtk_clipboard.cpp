#include "main/gtk/gtk_clipboard.h"

#include <cstring>

namespace vltr::shell {

namespace {

enum TargetKind : guint { text_target = 1, hint_target = 2 };

constexpr const char* kPasswordManagerHint = "x-kde-passwordManagerHint";
constexpr const char* kSecretHint = "secret";

}  // namespace

GtkClipboardAccess::GtkClipboardAccess() : clipboard_(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {}

GtkClipboardAccess::~GtkClipboardAccess() {
  if (owner_) gtk_clipboard_clear(clipboard_);
}

bool GtkClipboardAccess::put_secret_text(std::string_view utf8) {
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(targets, text_target);
  gtk_target_list_add(targets, gdk_atom_intern_static_string(kPasswordManagerHint), 0, hint_target);
  int count = 0;
  GtkTargetEntry* table = gtk_target_table_new_from_list(targets, &count);
  // The old offer goes now, whether or not GTK calls forget() for it when the clipboard is taken again.
  WipedText::wipe(offered_text_.text);
  owner_ = gtk_clipboard_set_with_data(clipboard_, table, static_cast<guint>(count), &GtkClipboardAccess::offer,
                                       &GtkClipboardAccess::forget, this) == TRUE;
  gtk_target_table_free(table, count);
  gtk_target_list_unref(targets);
  if (!owner_) return false;
  offered_text_.text.assign(utf8);
  return true;
}

bool GtkClipboardAccess::clear() {
  // Taking the clipboard with nothing to offer and giving it up leaves it empty, whoever held it (a
  // clipboard manager may have taken our text over). GTK wants a target table even for no targets.
  static const GtkTargetEntry no_targets[1] = {};
  if (gtk_clipboard_set_with_data(clipboard_, no_targets, 0, &GtkClipboardAccess::offer, &GtkClipboardAccess::forget,
                                  this) != TRUE) {
    return false;
  }
  gtk_clipboard_clear(clipboard_);
  return true;
}

void GtkClipboardAccess::offer(GtkClipboard*, GtkSelectionData* data, guint target, gpointer self) {
  auto* access = static_cast<GtkClipboardAccess*>(self);
  if (target == hint_target) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, reinterpret_cast<const guchar*>(kSecretHint),
                           static_cast<int>(std::strlen(kSecretHint)));
    return;
  }
  const std::string& text = access->offered_text_.text;
  gtk_selection_data_set_text(data, text.data(), static_cast<int>(text.size()));
}

void GtkClipboardAccess::forget(GtkClipboard*, gpointer self) {
  auto* access = static_cast<GtkClipboardAccess*>(self);
  access->owner_ = false;
  WipedText::wipe(access->offered_text_.text);
}

std::optional<std::string> GtkClipboardAccess::text() {
  // While this program owns the clipboard its offer is the clipboard's text; asking the display for it
  // would only run a nested event loop to hear back from ourselves.
  if (owner_) return offered_text_.text;
  // A clipboard without text answers one request for its targets, where asking for the text would try
  // each text target in turn. That request runs a nested event loop, in which this program may take
  // the clipboard.
  if (gtk_clipboard_wait_is_text_available(clipboard_) != TRUE) return std::nullopt;
  if (owner_) return offered_text_.text;
  gchar* read = gtk_clipboard_wait_for_text(clipboard_);
  if (read == nullptr) return std::nullopt;
  std::string text(read);
  secure_wipe(read, text.size());
  g_free(read);
  return text;
}

}  // namespace vltr::shell
