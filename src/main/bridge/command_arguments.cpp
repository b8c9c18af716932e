/*
 * Parses the page's arguments once, hands out texts by name, and overwrites the texts still held
 * when the object is destroyed. Failed lookups return an error that names the command and the
 * argument.
 */
#include "main/bridge/command_arguments.h"

#include "main/clipboard/wiped_text.h"

namespace vltr::shell {

namespace {

// Overwrites every text inside a parsed value: the arguments may carry the recovery phrase.
void wipe_texts(nlohmann::json& value) {
  if (value.is_string()) {
    WipedText::wipe(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    // Goes down through arrays and objects, so nested texts are reached as well.
    for (auto& item : value) wipe_texts(item);
  }
}

}  // namespace

CommandArguments::CommandArguments(std::string_view command, std::string_view arguments_json)
    : command_(command), arguments_(nlohmann::json::parse(arguments_json, nullptr, false)) {
  // Parsing with exceptions turned off gives a discarded value for malformed text, which is
  // replaced here just like an array or a number.
  if (!arguments_.is_object()) arguments_ = nlohmann::json::object();
}

CommandArguments::~CommandArguments() {
  wipe_texts(arguments_);
}

Result<std::string> CommandArguments::required_text(std::string_view name) {
  const auto found = arguments_.find(name);
  if (found == arguments_.end()) {
    return error("command " + command_ + ": argument " + std::string(name) + " is missing");
  }
  if (!found->is_string()) {
    return error("command " + command_ + ": argument " + std::string(name) + " must be a string");
  }
  // The entry itself remains with unspecified content, so each name should be read only once this
  // way.
  return std::move(found->get_ref<std::string&>());
}

Result<std::optional<std::string>> CommandArguments::optional_text(std::string_view name) {
  const auto found = arguments_.find(name);
  if (found == arguments_.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) {
    return error("command " + command_ + ": argument " + std::string(name) + " must be a string or null");
  }
  // A copy, unlike required_text: the original stays in the arguments until the destructor
  // overwrites it.
  return std::optional<std::string>(found->get<std::string>());
}

}  // namespace vltr::shell
