#pragma once
// The desktop clipboard through GTK. The text is offered under GTK's text targets; the exclusion
// markers, which have no counterpart of their own here, become the one hint clipboard managers and
// history tools on this desktop honour: "x-kde-passwordManagerHint" with the value "secret". Emptying
// gives up the clipboard so that nothing is offered at all. Used on the main thread only.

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

  bool open() override;
  bool close() override;
  bool empty() override;
  bool set_text(std::string_view utf8) override;
  std::optional<ClipboardFormat> register_format(std::string_view name) override;
  bool set_marker(ClipboardFormat format, std::uint32_t value) override;
  bool has_text() override;
  std::optional<std::string> text() override;

 private:
  static void offer(GtkClipboard* clipboard, GtkSelectionData* data, guint target, gpointer self);
  static void forget(GtkClipboard* clipboard, gpointer self);
  bool take_ownership();
  bool give_up_ownership();

  GtkClipboard* clipboard_;
  // What the session staged, put on the clipboard at close().
  bool emptied_ = false;
  std::optional<WipedText> staged_text_;
  bool staged_hint_ = false;
  // What the clipboard offers while this program owns it.
  bool owner_ = false;
  WipedText offered_text_;
};

}  // namespace vltr::shell
