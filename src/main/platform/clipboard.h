#pragma once
// The system clipboard as the copied-secret logic needs it: a secret text put on it, its current text
// read back, and emptied. A backend marks a secret text the way its desktop's clipboard history and
// managers honour, so that they leave it alone. Every call is made on the main thread.

#include <optional>
#include <string>
#include <string_view>

namespace vltr::shell {

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Makes a UTF-8 text the clipboard's text, marked as a secret; false when it cannot be placed.
  virtual bool put_secret_text(std::string_view utf8) = 0;
  // The clipboard's text as UTF-8, or nothing when it holds none or it cannot be read or converted.
  virtual std::optional<std::string> text() = 0;
  // Empties the clipboard, so that nothing is offered at all; false when it cannot be emptied.
  virtual bool clear() = 0;
};

}  // namespace vltr::shell
