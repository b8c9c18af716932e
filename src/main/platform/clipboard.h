#pragma once
// The system clipboard as the copied-secret logic drives it: opened for a short session, emptied,
// written as text plus markers that ask clipboard history, cloud sync and monitors to skip the text,
// and read back as text. The retry rules around open() and the order of the writes are the logic's;
// a backend only performs each step once. Every call is made on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vltr::shell {

using ClipboardFormat = std::uint32_t;

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // One attempt to open the clipboard without an owner window; false when it is busy.
  virtual bool open() = 0;
  // Ends the session opened by open(); what was set during it becomes visible to other programs. False
  // when that hand-over failed: then nothing set during the session reached the clipboard.
  virtual bool close() = 0;
  virtual bool empty() = 0;

  // Places a UTF-8 text as the clipboard's text; false when it cannot be placed.
  virtual bool set_text(std::string_view utf8) = 0;
  // The format registered under name, or nothing when the clipboard knows no such format.
  virtual std::optional<ClipboardFormat> register_format(std::string_view name) = 0;
  // Places a 32-bit marker value under a registered format; false when it cannot be placed.
  virtual bool set_marker(ClipboardFormat format, std::uint32_t value) = 0;

  virtual bool has_text() = 0;
  // The clipboard's text as UTF-8, or nothing when it cannot be read or converted.
  virtual std::optional<std::string> text() = 0;
};

}  // namespace vltr::shell
