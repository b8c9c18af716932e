/*
 * Retries a failed clipboard opening, leaving the waiting to the caller's pause.
 */
#include "main/clipboard/clipboard_rules.h"

namespace vltr::shell {

bool open_clipboard(Clipboard& clipboard, const std::function<void(std::chrono::milliseconds)>& pause) {
  for (int attempt = 1; attempt <= CLIPBOARD_OPEN_ATTEMPTS; ++attempt) {
    if (clipboard.open()) return true;
    // Six failures ask for five pauses, 25 ms in all; none follows the last.
    if (attempt < CLIPBOARD_OPEN_ATTEMPTS) pause(CLIPBOARD_RETRY_PAUSE);
  }
  return false;
}

}  // namespace vltr::shell
