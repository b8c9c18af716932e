#pragma once
// HttpClient over libcurl. Only HTTPS is spoken, also after a redirect; certificates and host names are
// verified against the system's trust store (and a request's extra certificate authority, which only
// test builds name); the time limit covers the whole request, from connecting until the last byte. The
// system's proxy settings (the proxy environment variables) apply.

#include "updater/service/http_client.h"

namespace vltr::updater {

class CurlHttpClient final : public HttpClient {
 public:
  Result<HttpResponse> get(const HttpRequest& request) override;
};

}  // namespace vltr::updater
