#pragma once
// One answer to the page.

#include <string>
#include <utility>

namespace vltr::shell {

// On success a JSON text (a string, null, true or false) that resolves the page's promise; on failure
// the error text that rejects it unchanged.
struct Reply {
  bool ok = false;
  std::string text;

  static Reply value(std::string json_text) { return Reply{true, std::move(json_text)}; }
  static Reply failure(std::string error_text) { return Reply{false, std::move(error_text)}; }

  bool operator==(const Reply&) const = default;
};

}  // namespace vltr::shell
