#pragma once
// The text the page posts for one call of __SHELL__.core.invoke, {"cmd": name, "args": {...}}, read once,
// here, into the command's name and arguments. The text is outside input and may carry the recovery
// phrase: it is bounded in size and nesting before anything else looks at it, read without recursion,
// and every buffer that holds any of it is wiped before it is freed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/wipe.h"
#include "main/services/command_arguments.h"

namespace vltr::shell {

// Far above any call the page makes (a keystore is at most 65,536 bytes, six times that when every byte
// is escaped), far below what would strain the program.
inline constexpr std::size_t MAX_PAGE_MESSAGE_BYTES = 1024 * 1024;
// The message, its arguments and one more level inside an argument: a command's arguments are flat.
inline constexpr int MAX_PAGE_MESSAGE_DEPTH = 4;

struct PageMessage {
  std::string command;
  CommandArguments arguments;
};

// The name and arguments of a message: a JSON object (nothing but JSON white space around it) whose last
// "cmd" member is a string and whose last "args" member, if any, is an object or null; members of other
// names are read and left. Nothing when the text is anything else, is not UTF-8, is longer than
// MAX_PAGE_MESSAGE_BYTES or nests arrays and objects deeper than MAX_PAGE_MESSAGE_DEPTH.
std::optional<PageMessage> read_page_message(std::string_view text);

// The web engine's copy of a message (a C string) taken into a wiped buffer; the copy is overwritten and
// handed to release at once. A copy longer than MAX_PAGE_MESSAGE_BYTES gives an empty buffer, which is
// no message; so does null.
WipedChars take_engine_copy(char* engine_copy, void (*release)(void*));

}  // namespace vltr::shell
