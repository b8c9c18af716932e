#pragma once
// A command's named arguments as the page sent them (transport/page_message.h reads them from the page's
// message), and their reading by the command. A failure is the bridge's own argument error, which names
// the argument and the command; the command's body then does not run. Every text is held in buffers that
// are wiped when they go: the arguments may carry the recovery phrase.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/wipe.h"

namespace vltr::shell {

class CommandArguments {
 public:
  struct Argument {
    enum class Kind { text, null, other };  // a JSON string, null, any other value
    WipedChars name;
    Kind kind = Kind::other;
    WipedChars text;  // Kind::text only
  };

  // The arguments in the page's order; of two with one name the later counts.
  explicit CommandArguments(std::string command, std::vector<Argument> arguments = {});

  // A JSON string; missing or of another kind is an argument error. The text is moved out of the
  // arguments, so a secret is held in one place only.
  Result<std::string> required_text(std::string_view name);
  // Absent or null gives nothing; a JSON string its text; any other kind an argument error.
  Result<std::optional<std::string>> optional_text(std::string_view name);

 private:
  Argument* find(std::string_view name);

  std::string command_;
  std::vector<Argument> arguments_;
};

}  // namespace vltr::shell
