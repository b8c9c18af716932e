/*
 * Answers WebKit's requests for the page's scheme from the embedded files, with no server behind
 * it. serve checks the address and looks up the path; a file found and a 404 both end in respond,
 * which finishes the request. The manifest pointer given at registration is the only state and is
 * read again for each request.
 */
#include "main/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "main/manifest/page_files.h"
#include "main/navigation/page_origin.h"
#include "main/navigation/url_parts.h"

namespace vltr::shell {
namespace {

void respond(WebKitURISchemeRequest* request, int status, const char* reason, std::string body,
             const std::string& media_type, const std::optional<std::string>& policy) {
  const gsize size = body.size();
  // WebKit may read the stream after body is gone, so the bytes are copied and the GBytes owns the
  // copy. An empty body gives a null pointer with size 0, which is a valid empty GBytes.
  GBytes* bytes = g_bytes_new_take(g_memdup2(body.data(), size), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, status, reason);
  // Once headers are set the separate content type is not used, so it goes into the headers too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", media_type.c_str());
  if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  // The response takes over headers here, so they are neither used nor released afterwards.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_response_set_content_type(response, media_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& manifest = *static_cast<const AppManifest*>(data);
  const auto url = split_url(webkit_uri_scheme_request_get_uri(request));
  // Only the page's own host is served; the same scheme under another host, port or user has nothing.
  if (url && url->host == PAGE_HOST && !url->port && url->username.empty() && url->password.empty())
    if (auto file = serve_page_file(manifest, url->path))
      return respond(request, 200, "OK", std::move(file->body), file->media_type, file->content_security_policy);
  respond(request, 404, "Not Found", {}, "text/plain; charset=utf-8", std::nullopt);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const AppManifest& manifest) {
  const std::string scheme(PAGE_SCHEME);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // As secure, the scheme's files do not count as mixed content; as CORS-enabled, the scheme can
  // be the target of CORS requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // The cast only fits the manifest into a gpointer; serve reads it as const again. With no
  // destroy function, WebKit never frees it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<AppManifest*>(&manifest), nullptr);
}

}  // namespace vltr::shell
