#include "main/navigation/link_policy.h"

#include "main/build_settings.h"
#include "main/navigation/community_links.h"
#include "main/navigation/page_origin.h"
#include "main/navigation/url_parts.h"

namespace vltr::shell {
namespace {

bool is_web_domain(std::string_view host) {
  const std::string_view domain = build::WEB_DOMAIN;
  return host == domain ||
         (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

bool may_open(const std::string& address) {
  const auto url = split_url(address);
  if (!url || url->scheme != "https") return false;
  if (url->port || !url->username.empty() || !url->password.empty()) return false;
  if (is_web_domain(url->host)) return true;
  return !url->query && !url->fragment && is_community_link(address);
}

}  // namespace

bool is_community_link(std::string_view address) {
  while (address.ends_with('/')) address.remove_suffix(1);
  for (const std::string_view link : community_links)
    if (address == link) return true;
  return false;
}

void open_external_link(const OpenUrl& open_url, const std::string& address) {
  if (may_open(address)) (void)open_url(address);  // the page learns nothing either way
}

bool on_main_navigation(const OpenUrl& open_url, const std::string& address) {
  const auto url = split_url(address);
  const bool own_page =
      url && !url->port && url->username.empty() && url->scheme == PAGE_SCHEME && url->host == PAGE_HOST;
  if (!own_page) open_external_link(open_url, address);
  return own_page;
}

void on_main_new_window(const OpenUrl& open_url, const std::string& address) {
  open_external_link(open_url, address);
}

}  // namespace vltr::shell
