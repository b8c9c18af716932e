#pragma once
// What runs right before an update's installer starts: keystore writes are blocked for good, a copied
// secret leaves the clipboard, and the shell cleans up.

#include "main/platform/app.h"

namespace vltr::updater {

// Takes KEYSTORE_LOCK and keeps it (a save or removal under way, even one waiting on its dialog, ends
// first), clears a copied secret the clipboard still holds, then runs the shell's clean-up. Runs on the
// install's worker, never on the main thread, which the save's dialog and the clearing need.
void before_exit_hook(const shell::AppHandle& app);

}  // namespace vltr::updater
