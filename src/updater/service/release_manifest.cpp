#include "updater/service/release_manifest.h"

#include <nlohmann/json.hpp>

namespace vltr::updater {
namespace {

using nlohmann::json;

struct TooDeep {};

Error manifest_error(const std::string& what) {
  return error("release manifest: " + what);
}

// The member's text; an empty text when it is absent or null and optional.
Result<std::string> text_member(const json& object, const char* name, bool required) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null()) {
    if (required) return manifest_error(std::string("no \"") + name + "\"");
    return std::string();
  }
  if (!found->is_string()) return manifest_error(std::string("\"") + name + "\" is not a text");
  return found->get<std::string>();
}

Result<ReleaseDownload> download_of(const json& entry, std::string platform_key) {
  if (!entry.is_object()) return manifest_error("the entry of " + platform_key + " is not an object");
  auto url = text_member(entry, "url", true);
  if (!url) return url.take_error();
  auto signature = text_member(entry, "signature", true);
  if (!signature) return signature.take_error();
  // A zero byte would end the address early where it is handed on as a C string.
  if (url->find('\0') != std::string::npos) return manifest_error("\"url\" holds a zero character");
  return ReleaseDownload{std::move(*url), std::move(*signature), std::move(platform_key)};
}

Result<json> parse_json(std::string_view body) {
  if (body.size() > MAX_RELEASE_MANIFEST_BYTES) return manifest_error("larger than 65536 bytes");
  // The parser itself keeps its nesting on the heap; the limit keeps a manifest from building a deep
  // tree that later code would walk.
  const json::parser_callback_t depth_limit = [](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= MAX_RELEASE_MANIFEST_DEPTH)
      throw TooDeep{};
    return true;
  };
  try {
    return json::parse(body, depth_limit);
  } catch (const TooDeep&) {
    return manifest_error("nested deeper than " + std::to_string(MAX_RELEASE_MANIFEST_DEPTH) + " levels");
  } catch (const json::parse_error& e) {
    // The parser's own message quotes the input; the byte position says enough.
    return manifest_error("not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const json::exception&) {
    // A number beyond the range of a double, for one.
    return manifest_error("not valid JSON");
  }
}

}  // namespace

Result<ReleaseManifest> read_release_manifest(std::string_view body, std::span<const std::string_view> platform_keys) {
  auto parsed = parse_json(body);
  if (!parsed) return parsed.take_error();
  const json& root = *parsed;
  if (!root.is_object()) return manifest_error("not a JSON object");

  ReleaseManifest manifest;
  auto version = text_member(root, "version", true);
  if (!version) return version.take_error();
  const auto semantic = parse_semantic_version(*version);
  if (!semantic) return manifest_error("\"version\" is not a semantic version");
  manifest.version = std::move(*version);
  manifest.semantic_version = *semantic;
  auto notes = text_member(root, "notes", false);
  if (!notes) return notes.take_error();
  manifest.notes = std::move(*notes);
  auto pub_date = text_member(root, "pub_date", false);
  if (!pub_date) return pub_date.take_error();
  manifest.pub_date = std::move(*pub_date);

  const auto platforms = root.find("platforms");
  if (platforms == root.end()) {
    auto download = download_of(root, "");
    if (!download) return download.take_error();
    manifest.download = std::move(*download);
    return manifest;
  }
  if (!platforms->is_object()) return manifest_error("\"platforms\" is not an object");
  for (const std::string_view key : platform_keys) {
    const auto entry = platforms->find(std::string(key));
    if (entry == platforms->end()) continue;
    auto download = download_of(*entry, std::string(key));
    if (!download) return download.take_error();
    manifest.download = std::move(*download);
    break;
  }
  return manifest;
}

}  // namespace vltr::updater
