#pragma once
// Stand-ins for the update service and its HTTPS client: scripted answers, and a record of what was
// asked of them.

#include <map>
#include <string>
#include <vector>

#include "updater/service/http_client.h"
#include "updater/service/update_service.h"

namespace vltr::updater::testing {

// Answers each address from a table; an address it does not know fails as an unreachable server would.
class FakeHttpClient final : public HttpClient {
 public:
  Result<HttpResponse> get(const HttpRequest& request) override {
    requests.push_back(request);
    const auto found = answers.find(request.url);
    if (found == answers.end()) return error("Could not connect to server");
    return found->second;
  }

  std::map<std::string, Result<HttpResponse>> answers;
  std::vector<HttpRequest> requests;
};

// Gives the scripted check result and records the updaters it was built with. The update check's tests
// install nothing.
class FakeUpdateService final : public UpdateService {
 public:
  UpdateCheck check(const UpdaterConfig& updater) override {
    checked.push_back(updater);
    return next_check;
  }
  std::string install(const UpdateRecord&) override { return "not installed in these tests"; }

  UpdateCheck next_check = NoUpdate{};
  std::vector<UpdaterConfig> checked;
};

// A newer release as the service gives it.
inline UpdateRecord release(const std::string& version) {
  UpdateRecord record;
  record.version = version;
  record.download_url = "https://veltranoma.com/downloads/wallet/" + version;
  record.signature = "c2lnbmF0dXJl";
  record.platform_key = "linux-x86_64";
  return record;
}

}  // namespace vltr::updater::testing
