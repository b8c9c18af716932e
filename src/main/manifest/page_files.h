#pragma once
// Answers the web view's requests for the page's files: the embedded file by its key, decompressed,
// with its media type and, for the HTML page, the content security policy.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "main/manifest/manifest.h"

namespace vltr::shell {

struct PageResponse {
  std::string body;
  std::string media_type;
  std::optional<std::string> content_security_policy;  // on HTML responses only
};

// The file at this request path ("/index.html"), or nothing when no embedded file has that key or its
// stored stream does not decompress to the recorded length.
std::optional<PageResponse> serve_page_file(const AppManifest& manifest, std::string_view path);

// Decompresses one stored Brotli stream; nothing unless it gives exactly `size` bytes.
std::optional<std::string> decompress_file(const EmbeddedFile& file);

}  // namespace vltr::shell
