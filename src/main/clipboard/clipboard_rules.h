#pragma once
// How the program shares the clipboard with every other program: short sessions, a few quick retries
// when it is busy, and markers that keep a secret out of clipboard history, cloud sync and monitors.

#include <array>
#include <chrono>
#include <functional>

#include "main/platform/clipboard.h"

namespace vltr::shell {

inline constexpr int CLIPBOARD_OPEN_ATTEMPTS = 6;
inline constexpr std::chrono::milliseconds CLIPBOARD_RETRY_PAUSE{5};

// The formats, in the order they are set, whose 32-bit value 0 asks monitors, the cloud clipboard and
// clipboard history to leave the text alone.
inline constexpr std::array<const char*, 3> CLIPBOARD_EXCLUSION_FORMATS = {
    "ExcludeClipboardContentFromMonitorProcessing", "CanUploadToCloudClipboard", "CanIncludeInClipboardHistory"};

// Opens the clipboard in at most CLIPBOARD_OPEN_ATTEMPTS attempts, CLIPBOARD_RETRY_PAUSE apart.
bool open_clipboard(Clipboard& clipboard, const std::function<void(std::chrono::milliseconds)>& pause);

}  // namespace vltr::shell
