#pragma once
// The desktop clipboard through GTK. A secret text is offered under GTK's text targets together with
// the one hint clipboard managers and history tools on this desktop honour: "x-kde-passwordManagerHint"
// with the value "secret". Emptying gives up the clipboard so that nothing is offered at all. Used on
// the main thread only.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "main/clipboard/wiped_text.h"
#include "main/platform/clipboard.h"

namespace vltr::shell {

class GtkClipboardAccess final : public Clipboard {
 public:
  GtkClipboardAccess();
  ~GtkClipboardAccess() override;
  GtkClipboardAccess(const GtkClipboardAccess&) = delete;
  GtkClipboardAccess& operator=(const GtkClipboardAccess&) = delete;

  bool put_secret_text(std::string_view utf8) override;
  std::optional<std::string> text() override;
  bool clear() override;

 private:
  static void offer(GtkClipboard* clipboard, GtkSelectionData* data, guint target, gpointer self);
  static void forget(GtkClipboard* clipboard, gpointer self);

  GtkClipboard* clipboard_;
  // What the clipboard offers while this program owns it.
  bool owner_ = false;
  WipedText offered_text_;
};

}  // namespace vltr::shell
