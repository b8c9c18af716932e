/*
 * Performs one GET per call on a libcurl handle of its own and turns each way it can end into a
 * response or an error text. The settings are applied first; during the transfer libcurl calls
 * back to hand over body bytes and to ask whether to stop, and both callbacks work on one Transfer
 * that lives on the stack of the call. Afterwards the flag in that Transfer and libcurl's code
 * together select the error. An HTTP status such as 404 is not a failure here: it is returned with
 * its body.
 */
#include "updater/service/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

namespace vltr::updater {
namespace {

// Redirects a server may answer with before the request fails.
constexpr long kMaxRedirects = 5;

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Shared between get and the two callbacks, which receive it as a bare pointer. It owns only the
// body; handle and cancel are borrowed and must outlast the transfer.
struct Transfer {
  CURL* handle = nullptr;
  std::uint64_t max_body_bytes = 0;
  const std::atomic<bool>* cancel = nullptr;
  std::string body;
  // Tells a refusal by collect apart from other write errors, which libcurl reports with the same
  // code.
  bool too_large = false;
};

// Collects the body; refuses to go past the bound, which ends the transfer before more is read.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // With a bound of 10 and 8 bytes held, 2 more are taken and 3 are refused: a body of exactly the
  // bound is allowed.
  if (transfer.body.size() + bytes > transfer.max_body_bytes) {
    transfer.too_large = true;
    // Taking fewer bytes than were offered is how a write callback makes libcurl fail the
    // transfer.
    return 0;
  }
  if (transfer.body.empty()) {
    // Room for the announced length at once, within the bound, instead of growing step by step.
    curl_off_t announced = -1;
    // libcurl gives -1 when the server announced no length. The reservation is only a hint:
    // without it append still grows the body, and the bound above is what counts.
    if (curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0)
      transfer.body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(announced, transfer.max_body_bytes)));
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// libcurl asks this while it connects and transfers (at least about once a second, and whenever data
// comes); a non-zero answer ends the transfer.
int cut_off_when_cancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<const Transfer*>(user);
  return transfer.cancel != nullptr && transfer.cancel->load() ? 1 : 0;
}

// Stops at the first option libcurl refuses and returns false. The error buffer, the header list
// and the Transfer are kept by libcurl as pointers, so they must stay in place while the transfer
// runs. The progress callback is called only because CURLOPT_NOPROGRESS is set to 0.
bool set_options(CURL* handle, const HttpRequest& request, curl_slist* headers, Transfer& transfer, char* error_text) {
  const std::string& ca_file = request.settings.extra_ca_file;
  // Clamped before the cast, since a bound above the signed maximum would turn negative. To
  // libcurl a zero means no limit, so with a zero bound it is collect that refuses the first byte.
  const auto max_file_size =
      static_cast<curl_off_t>(std::min<std::uint64_t>(request.max_body_bytes, std::numeric_limits<curl_off_t>::max()));
  return curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
         (ca_file.empty() || curl_easy_setopt(handle, CURLOPT_CAINFO, ca_file.c_str()) == CURLE_OK) &&
         curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.settings.time_limit.count())) ==
             CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_USERAGENT, request.settings.user_agent.c_str()) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, max_file_size) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &cut_off_when_cancelled) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
}

// The buffer stays empty when libcurl has no details to add; the general text for the code stands
// in then.
std::string failure_text(CURLcode code, const char* error_text) {
  return error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(code));
}

}  // namespace

Result<HttpResponse> CurlHttpClient::get(const HttpRequest& request) {
  // Global initialisation must happen once, before the first handle, even when several threads
  // make their first request together.
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  // curl reads a zero limit as none at all.
  if (request.settings.time_limit.count() <= 0) return error("an HTTPS request needs a time limit");
  const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
  if (!handle) return error("cannot start an HTTPS request");
  const std::string accept = "Accept: " + request.accept;
  const std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, accept.c_str()));
  if (!headers) return error("cannot start an HTTPS request");

  Transfer transfer;
  transfer.handle = handle.get();
  transfer.max_body_bytes = request.max_body_bytes;
  transfer.cancel = request.cancel;
  char error_text[CURL_ERROR_SIZE] = {};
  if (!set_options(handle.get(), request, headers.get(), transfer, error_text))
    return error("cannot set up an HTTPS request");

  const CURLcode code = curl_easy_perform(handle.get());
  // Looked at before the general codes, because a refusal by collect arrives as a mere write
  // error. CURLE_FILESIZE_EXCEEDED is the other way to the same answer, when libcurl itself finds
  // the size over the limit.
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED)
    return error("the answer is larger than " + std::to_string(request.max_body_bytes) + " bytes");
  if (code == CURLE_ABORTED_BY_CALLBACK) return error("cancelled");
  if (code == CURLE_UNSUPPORTED_PROTOCOL)
    return error("only HTTPS addresses are allowed (" + failure_text(code, error_text) + ")");
  if (code != CURLE_OK) return error(failure_text(code, error_text));

  HttpResponse response;
  // After redirects this is the status of the last response.
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace vltr::updater
