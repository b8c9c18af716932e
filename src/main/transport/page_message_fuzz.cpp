// Feeds the reader of the page's messages arbitrary text. Besides not crashing (at any depth or size):
// every message it takes is a JSON text the module's strict reader takes too, with the same command name
// and the same arguments.

#include <cstddef>
#include <cstdint>
#include <string>

#include "main/transport/page_message.h"
#include "signer/json/json.h"
#include "signer/testing/fuzz_input.h"

namespace {

using vltr::fuzzing::require;
using namespace vltr;

void check_arguments(vltr::shell::CommandArguments& arguments, const json::Value* args) {
  if (args == nullptr || args->kind == json::Kind::null) return;
  require(args->kind == json::Kind::object, "the arguments are an object or null");
  for (const json::Member& member : args->members) {
    const json::Value* last = args->last_member(member.name);
    const Result<std::optional<std::string>> read = arguments.optional_text(member.name);
    if (last->kind == json::Kind::string) {
      require(read.ok() && read->has_value() && **read == last->text, "a text argument reads as its text");
    } else if (last->kind == json::Kind::null) {
      require(read.ok() && !read->has_value(), "a null argument reads as none");
    } else {
      require(!read.ok(), "any other argument is an argument error");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::as_text(data, size);
  std::optional<shell::PageMessage> message = shell::read_page_message(text);
  if (!message) return 0;
  const Result<json::Value> strict = json::parse(text);
  require(strict.ok(), "a message taken is a JSON text");
  const json::Value* cmd = strict->last_member("cmd");
  require(cmd != nullptr && cmd->kind == json::Kind::string && cmd->text == message->command,
          "the command is the last cmd member");
  check_arguments(message->arguments, strict->last_member("args"));
  return 0;
}
