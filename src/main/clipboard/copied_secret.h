#pragma once
// The recovery phrase on the clipboard: put there marked as a secret, so that clipboard history and
// managers leave it alone, remembered only as a keyed hash, and emptied later only while the clipboard
// still holds exactly that text.

#include <cstddef>
#include <string_view>

#include "base/result.h"
#include "main/platform/clipboard.h"
#include "main/platform/main_thread.h"
#include "main/services/native_statics.h"

namespace vltr::shell {

inline constexpr std::size_t MAX_SECRET_BYTES = 4096;

// Puts text on the clipboard and remembers its hash in the statics' COPIED_SECRET. Runs on the main
// thread. Errors: "E_CLIP", or "E_KS_IO: " and the poisoned-lock text once the clipboard has been written.
Status copy_secret(Clipboard& clipboard, NativeStatics& statics, std::string_view text);

// Empties the clipboard if it still holds the last copied secret, and forgets the secret once the
// clipboard no longer holds it. Callable from any thread: the work, and the taking of COPIED_SECRET,
// happen on the main thread, so a worker never holds the lock while it waits for that thread. The only
// error is "E_KS_IO: " and the poisoned-lock text.
Status clear_copied_secret(Clipboard& clipboard, MainThread& main_thread, NativeStatics& statics);

}  // namespace vltr::shell
