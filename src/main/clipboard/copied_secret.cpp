#include "main/clipboard/copied_secret.h"

#include "main/clipboard/secret_hash.h"
#include "main/clipboard/wiped_text.h"

namespace vltr::shell {

namespace {

Error poisoned_copied_secret() {
  return error(std::string("E_KS_IO: ") + POISONED_LOCK_TEXT);
}

// Whether the clipboard holds the text whose hash is remembered.
bool holds_secret(Clipboard& clipboard, std::uint64_t remembered) {
  std::optional<std::string> read = clipboard.text();
  if (!read) return false;
  WipedText text(std::move(*read));
  // A text with a zero character reads back only up to it, and so is never taken for the secret.
  const std::size_t zero = text.text.find('\0');
  if (zero != std::string::npos) text.text.resize(zero);
  return secret_hash(text.text) == remembered;
}

// False only when the clipboard holds the secret and could not be emptied.
bool cleared_if_ours(Clipboard& clipboard, std::uint64_t remembered) {
  return !holds_secret(clipboard, remembered) || clipboard.clear();
}

// The clearing itself; runs on the main thread, which alone takes COPIED_SECRET. The lock is not held
// during the clipboard work: reading another program's clipboard runs a nested event loop, in which a
// copy_secret call from the page may take the lock on this same thread.
Status clear_on_main_thread(Clipboard& clipboard, NativeStatics& statics) {
  std::uint64_t remembered = 0;
  {
    CopiedSecretGuard copied = lock_copied_secret(statics);
    if (copied.poisoned()) return poisoned_copied_secret();
    if (!copied->has_value()) return {};
    remembered = **copied;
  }
  // A clipboard that could not be emptied still holds the secret: it stays remembered, so that the next
  // clearing (at the latest the one at exit) tries again.
  if (!cleared_if_ours(clipboard, remembered)) return {};
  CopiedSecretGuard copied = lock_copied_secret(statics);
  if (copied.poisoned()) return poisoned_copied_secret();
  // A copy made meanwhile remembers a newer secret, which this clearing has not looked at.
  if (*copied == remembered) copied->reset();
  return {};
}

}  // namespace

Status copy_secret(Clipboard& clipboard, NativeStatics& statics, std::string_view text) {
  if (text.empty() || text.size() > MAX_SECRET_BYTES) return error("E_CLIP");
  if (!clipboard.put_secret_text(text)) return error("E_CLIP");

  const std::uint64_t hash = secret_hash(text);
  CopiedSecretGuard copied = lock_copied_secret(statics);
  if (copied.poisoned()) return poisoned_copied_secret();
  *copied = hash;
  return {};
}

Status clear_copied_secret(Clipboard& clipboard, MainThread& main_thread, NativeStatics& statics) {
  Status result;
  // Not run means the main thread has stopped: the secret stays remembered, nothing was touched.
  main_thread.run_and_wait([&] { result = clear_on_main_thread(clipboard, statics); });
  return result;
}

}  // namespace vltr::shell
