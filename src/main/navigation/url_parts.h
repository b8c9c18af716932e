#pragma once
// The pieces of an address as the web view hands it over: already serialised by the WHATWG URL rules
// (scheme and host in lower case, a default port dropped, special characters percent-encoded). This
// splits such text; it does not normalise anything.

#include <optional>
#include <string>
#include <string_view>

namespace vltr::shell {

struct UrlParts {
  std::string scheme;  // without the ":"
  std::string username;
  std::string password;
  std::string host;
  std::optional<std::string> port;
  std::string path;
  std::optional<std::string> query;     // after "?", present even when empty
  std::optional<std::string> fragment;  // after "#", present even when empty
};

// Nothing when the text does not start with a scheme.
std::optional<UrlParts> split_url(std::string_view serialised);

// "scheme://host" with ":port" when the address has one: the origin that a content security policy
// source and the page's own-origin check compare.
std::string origin_of(const UrlParts& url);

}  // namespace vltr::shell
