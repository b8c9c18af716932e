#include "main/manifest/page_files.h"

#include <brotli/decode.h>

#include "main/manifest/content_security_policy.h"

namespace vltr::shell {
namespace {

std::string media_type(std::string_view key) {
  struct Type {
    std::string_view extension;
    std::string_view media_type;
  };
  static constexpr Type types[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
  };
  for (const Type& t : types)
    if (key.ends_with(t.extension)) return std::string(t.media_type);
  return "application/octet-stream";
}

}  // namespace

std::optional<std::string> decompress_file(const EmbeddedFile& file) {
  std::string out(file.size, '\0');
  std::size_t decoded = out.size();
  // With a buffer of exactly the recorded size, a stream that decodes to more bytes fails instead of being cut.
  if (BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &decoded,
                              reinterpret_cast<std::uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != file.size)
    return std::nullopt;
  return out;
}

std::optional<PageResponse> serve_page_file(const AppManifest& manifest, std::string_view path) {
  for (const EmbeddedFile& file : manifest.files) {
    if (file.key != path) continue;
    auto body = decompress_file(file);
    if (!body) return std::nullopt;
    PageResponse response{std::move(*body), media_type(file.key), std::nullopt};
    if (file.key.ends_with(".html"))
      response.content_security_policy = served_policy(manifest.policy_directives, manifest.script_hashes);
    return response;
  }
  return std::nullopt;
}

}  // namespace vltr::shell
