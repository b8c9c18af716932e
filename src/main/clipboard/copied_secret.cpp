#include "main/clipboard/copied_secret.h"

#include "main/clipboard/clipboard_rules.h"
#include "main/clipboard/secret_hash.h"
#include "main/clipboard/wiped_text.h"

namespace vltr::shell {

namespace {

Error poisoned_copied_secret() {
  return error(std::string("E_KS_IO: ") + POISONED_LOCK_TEXT);
}

// Writes text and the exclusion markers in one clipboard session.
bool place_secret(Clipboard& clipboard, std::string_view text) {
  clipboard.empty();  // a failure leaves old contents that set_text replaces all the same
  if (!clipboard.set_text(text)) return false;
  for (const char* name : CLIPBOARD_EXCLUSION_FORMATS) {
    const std::optional<ClipboardFormat> format = clipboard.register_format(name);
    if (!format) continue;
    if (!clipboard.set_marker(*format, 0)) return false;
  }
  return true;
}

// Whether the clipboard holds the text whose hash is remembered; nothing when it could not be opened.
std::optional<bool> holds_secret(CommandServices& services, std::uint64_t remembered) {
  Clipboard& clipboard = services.clipboard;
  if (!open_clipboard(clipboard, services.pause)) return std::nullopt;
  std::optional<std::string> read = clipboard.has_text() ? clipboard.text() : std::nullopt;
  clipboard.close();
  if (!read) return false;
  WipedText text(std::move(*read));
  // A text with a zero character reads back only up to it, and so is never taken for the secret.
  const std::size_t zero = text.text.find('\0');
  if (zero != std::string::npos) text.text.resize(zero);
  return secret_hash(text.text) == remembered;
}

// What a clearing did with the clipboard.
enum class Clearing { done, unreachable };

Clearing clear_if_ours(CommandServices& services, std::uint64_t remembered) {
  const std::optional<bool> ours = holds_secret(services, remembered);
  if (!ours) return Clearing::unreachable;
  if (!*ours) return Clearing::done;
  if (!open_clipboard(services.clipboard, services.pause)) return Clearing::unreachable;
  services.clipboard.empty();
  services.clipboard.close();
  return Clearing::done;
}

// The clearing itself; runs on the main thread, which alone takes COPIED_SECRET. The lock is not held
// during the clipboard work: reading another program's clipboard runs a nested event loop, in which a
// copy_secret call from the page may take the lock on this same thread.
Status clear_on_main_thread(CommandServices& services) {
  std::uint64_t remembered = 0;
  {
    CopiedSecretGuard copied = lock_copied_secret(services.statics);
    if (copied.poisoned()) return poisoned_copied_secret();
    if (!copied->has_value()) return {};
    remembered = **copied;
  }
  // A clipboard that could not be reached may still hold the secret: it stays remembered, so that the
  // next clearing (at the latest the one at exit) tries again.
  if (clear_if_ours(services, remembered) == Clearing::unreachable) return {};
  CopiedSecretGuard copied = lock_copied_secret(services.statics);
  if (copied.poisoned()) return poisoned_copied_secret();
  // A copy made meanwhile remembers a newer secret, which this clearing has not looked at.
  if (*copied == remembered) copied->reset();
  return {};
}

}  // namespace

Status copy_secret(CommandServices& services, std::string_view text) {
  if (text.empty() || text.size() > MAX_SECRET_BYTES) return error("E_CLIP");
  Clipboard& clipboard = services.clipboard;
  if (!open_clipboard(clipboard, services.pause)) return error("E_CLIP");
  const bool placed = place_secret(clipboard, text);
  // close() comes first: the session ends either way, and only its hand-over puts the text out.
  const bool handed_over = clipboard.close();
  if (!placed || !handed_over) return error("E_CLIP");

  const std::uint64_t hash = secret_hash(text);
  CopiedSecretGuard copied = lock_copied_secret(services.statics);
  if (copied.poisoned()) return poisoned_copied_secret();
  *copied = hash;
  return {};
}

Status clear_copied_secret(CommandServices& services) {
  Status result;
  // Not run means the main thread has stopped: the secret stays remembered, nothing was touched.
  services.main_thread.run_and_wait([&] { result = clear_on_main_thread(services); });
  return result;
}

}  // namespace vltr::shell
