#pragma once
// Reading a command's named arguments from the JSON object the page sent. A failure is the bridge's own
// argument error, which names the argument and the command; the command's body then does not run.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "signer/result.h"

namespace vltr::shell {

class CommandArguments {
 public:
  // Anything but a JSON object reads as no arguments at all.
  CommandArguments(std::string_view command, std::string_view arguments_json);
  ~CommandArguments();
  CommandArguments(const CommandArguments&) = delete;
  CommandArguments& operator=(const CommandArguments&) = delete;

  // A JSON string; missing or of another kind is an argument error. The text is moved out of the
  // arguments, so a secret is held in one place only.
  Result<std::string> required_text(std::string_view name);
  // Absent or null gives nothing; a JSON string its text; any other kind an argument error.
  Result<std::optional<std::string>> optional_text(std::string_view name);

 private:
  std::string command_;
  nlohmann::json arguments_;
};

}  // namespace vltr::shell
