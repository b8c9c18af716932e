/*
 * Builds the page's content security policy in two steps: policy_directives makes the list, with
 * the wallet server's origin as its one variable part, and served_policy joins such a list into
 * the header value. An address without a host, or with a scheme other than http or https, gives an
 * error instead of a policy.
 */
#include "main/manifest/content_security_policy.h"

#include "main/navigation/url_parts.h"

namespace vltr::shell {

Result<std::vector<std::string>> policy_directives(std::string_view api_base) {
  const auto api = split_url(api_base);
  if (!api || api->host.empty() || (api->scheme != "https" && api->scheme != "http"))
    return error("the wallet server address has no web origin: " + std::string(api_base));
  // The command bridge is a message channel of the web view, not a fetch, so it needs no source here.
  return std::vector<std::string>{
      "default-src 'self'",
      "script-src 'self' 'wasm-unsafe-eval'",
      "style-src 'self'",
      "img-src 'self' data:",
      "connect-src 'self' " + origin_of(*api),
      "object-src 'none'",
      "base-uri 'none'",
      "form-action 'none'",
      "frame-src 'none'",
  };
}

std::string served_policy(std::span<const std::string> directives, std::span<const std::string_view> script_hashes) {
  std::string policy;
  for (const std::string& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
    // The hashes must be added before the next separator, or they would belong to another
    // directive.
    if (directive.starts_with("script-src"))
      for (const std::string_view hash : script_hashes) (policy += ' ') += hash;
  }
  return policy;
}

}  // namespace vltr::shell
