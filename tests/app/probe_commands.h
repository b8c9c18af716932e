#pragma once
// The conversation between an app test script and a probe program: one command a line on standard
// input, read by the GLib main loop so that the loop (and everything it serves, such as the clipboard
// and dialogs) keeps running between and during commands; one answer a line on standard output.

#include <functional>
#include <string_view>

#include "base/result.h"

namespace vltr::shell::probe {

// Calls on_command on the main thread for each line read (without its line feed); ends the GTK main
// loop at the end of the input.
void read_commands(std::function<void(std::string_view command)> on_command);

// Writes one answer line and flushes it.
void answer(std::string_view line);

// "ok", or "error " followed by the error text.
void answer(const Status& status);

}  // namespace vltr::shell::probe
