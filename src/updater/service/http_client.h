#pragma once
// The update service's requests: HTTPS GETs with a time limit and a bound on the body.

#include <atomic>
#include <cstdint>
#include <string>

#include "base/result.h"
#include "updater/service/update_record.h"

namespace vltr::updater {

struct HttpRequest {
  std::string url;
  std::string accept;                // the "Accept" header
  std::uint64_t max_body_bytes = 0;  // a longer body fails before more of it is read
  UpdateRequestSettings settings;
  // Once it reads true, the request is cut off and fails with "cancelled"; none when null.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // The final answer after any redirects, whatever its status; an error text when no answer came within
  // the limits.
  virtual Result<HttpResponse> get(const HttpRequest& request) = 0;
};

}  // namespace vltr::updater
