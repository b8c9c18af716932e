#include "main/navigation/url_parts.h"

namespace vltr::shell {
namespace {

bool is_scheme(std::string_view s) {
  if (s.empty() || s[0] < 'a' || s[0] > 'z') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
  return true;
}

// Splits "user:pass@host:port"; in serialised form only the last "@" ends the user information.
void split_authority(std::string_view authority, UrlParts& url) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view info = authority.substr(0, at);
    const auto colon = info.find(':');
    url.username = info.substr(0, colon);
    if (colon != std::string_view::npos) url.password = info.substr(colon + 1);
    authority.remove_prefix(at + 1);
  }
  // An IPv6 host keeps its colons inside brackets.
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    url.port = std::string(authority.substr(colon + 1));
    authority = authority.substr(0, colon);
  }
  url.host = authority;
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !is_scheme(text.substr(0, colon))) return std::nullopt;
  UrlParts url;
  url.scheme = text.substr(0, colon);
  text.remove_prefix(colon + 1);

  if (const auto hash = text.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (const auto question = text.find('?'); question != std::string_view::npos) {
    url.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    const auto slash = text.find('/');
    split_authority(text.substr(0, slash), url);
    text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash);
  }
  url.path = text;
  return url;
}

std::string origin_of(const UrlParts& url) {
  std::string origin = url.scheme + "://" + url.host;
  if (url.port) origin += ":" + *url.port;
  return origin;
}

}  // namespace vltr::shell
