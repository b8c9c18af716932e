/*
 * Feeds JSON texts to read_release_manifest through one helper with a fixed pair of platform keys.
 * Accepted manifests are checked field by field, mainly for which entry supplies the download.
 * Refused ones are checked by their exact error text, so rewording a message in the reader means
 * changing the table here. The last test probes both sides of the depth limit and the largest
 * accepted size.
 */
#include "updater/service/release_manifest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vltr::updater {
namespace {

// The order is the priority: the reader tries the keys from first to last and stops at the first
// one that "platforms" has.
constexpr std::array<std::string_view, 2> kKeys = {"linux-x86_64", "fallback-key"};

Result<ReleaseManifest> read(std::string_view body) {
  return read_release_manifest(body, kKeys);
}

// Each manifest takes a different path to its download: first key, second key, both keys present,
// top level, and none of the keys.
TEST(ReleaseManifest, PlatformEntryOrTopLevel) {
  const auto full = read(R"({"version":"0.1.12","notes":"Fixes","pub_date":"2026-11-02T10:00:00Z",
      "platforms":{"windows-x86_64":{"url":"https://a/w.exe","signature":"c2ln"},
                   "linux-x86_64":{"url":"https://a/l","signature":"TGlu"}}})");
  // ASSERT rather than EXPECT, since the lines below dereference the result.
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->version, "0.1.12");
  EXPECT_EQ(full->semantic_version.patch, 12u);
  EXPECT_EQ(full->notes, "Fixes");
  EXPECT_EQ(full->pub_date, "2026-11-02T10:00:00Z");
  ASSERT_TRUE(full->download);
  EXPECT_EQ(full->download->url, "https://a/l");
  EXPECT_EQ(full->download->signature, "TGlu");
  EXPECT_EQ(full->download->platform_key, "linux-x86_64");

  // The first key is missing here, so the loop goes on to the second. The absent notes and
  // pub_date come back as empty texts, not as an error.
  const auto fallback = read(R"({"version":"1.0.0","platforms":{"fallback-key":{"url":"u","signature":"s"}}})");
  ASSERT_TRUE(fallback.ok() && fallback->download) << fallback.error();
  EXPECT_EQ(fallback->download->platform_key, "fallback-key");
  EXPECT_EQ(fallback->notes, "");
  EXPECT_EQ(fallback->pub_date, "");

  // The fallback entry stands first in the JSON, yet "l" wins: the reader loops over its own keys,
  // not over the members of "platforms".
  const auto first_key_wins = read(R"({"version":"1.0.0","platforms":{"fallback-key":{"url":"f","signature":"s"},
      "linux-x86_64":{"url":"l","signature":"s"}}})");
  ASSERT_TRUE(first_key_wins.ok() && first_key_wins->download);
  EXPECT_EQ(first_key_wins->download->url, "l");

  // A null "notes" counts as absent. The empty platform_key is what tells a top-level download
  // from a platform's.
  const auto top = read(R"({"version":"1.0.0","notes":null,"url":"https://a/t","signature":"c2ln"})");
  ASSERT_TRUE(top.ok() && top->download) << top.error();
  EXPECT_EQ(top->download->url, "https://a/t");
  EXPECT_EQ(top->download->platform_key, "");

  // Once "platforms" is present the top-level url is not read, even when no key matches. The
  // manifest is still accepted, so a caller has to test download before using it.
  const auto elsewhere = read(R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}},
      "url":"https://ignored","signature":"s"})");
  ASSERT_TRUE(elsewhere.ok()) << elsewhere.error();
  EXPECT_FALSE(elsewhere->download) << "no entry for this platform; the top level does not stand in";

  // The 7 would be refused as "not an object" if it were read, so success shows that entries under
  // other keys are skipped. Unknown members are ignored at the top level and inside the entry.
  const auto other_entries_unread = read(R"({"version":"1.0.0","platforms":{"windows-x86_64":7,
      "linux-x86_64":{"url":"u","signature":"s","extra":[1,{"a":null}]}},"unknown":{"x":[true]}})");
  ASSERT_TRUE(other_entries_unread.ok()) << other_entries_unread.error();
}

// One row for each way to fail. Apart from the fault it is named for, a row should be good enough
// to get that far, because the reader returns the first error it meets.
TEST(ReleaseManifest, Refusals) {
  const struct {
    const char* name;
    std::string body;
    // Written without the common prefix, which the loop adds. Byte positions count from 1: the
    // manifest in the "trailing text" row is 45 bytes long, the space is byte 46 and the x is byte
    // 47.
    std::string error;
  } cases[] = {
      {"empty", "", "not valid JSON (at byte 1)"},
      {"not JSON", "version: 1.2.3", "not valid JSON (at byte 1)"},
      {"trailing text", R"({"version":"1.0.0","url":"u","signature":"s"} x)", "not valid JSON (at byte 47)"},
      {"a comment", R"({"version":"1.0.0","url":"u","signature":"s"} // note)", "not valid JSON (at byte 47)"},
      {"bad UTF-8", "{\"version\":\"1.0.0\",\"notes\":\"\xff\",\"url\":\"u\",\"signature\":\"s\"}",
       "not valid JSON (at byte 29)"},
      {"a number beyond a double", R"({"version":"1.0.0","url":"u","signature":"s","size":1e400})", "not valid JSON"},
      {"an array", R"([{"version":"1.0.0"}])", "not a JSON object"},
      {"a text", R"("1.0.0")", "not a JSON object"},
      {"no version", R"({"url":"u","signature":"s"})", "no \"version\""},
      {"null version", R"({"version":null,"url":"u","signature":"s"})", "no \"version\""},
      {"numeric version", R"({"version":1.2,"url":"u","signature":"s"})", "\"version\" is not a text"},
      {"version 1.2", R"({"version":"1.2","url":"u","signature":"s"})", "\"version\" is not a semantic version"},
      {"version 1.2.3.4", R"({"version":"1.2.3.4","url":"u","signature":"s"})",
       "\"version\" is not a semantic version"},
      {"version v1.2.3", R"({"version":"v1.2.3","url":"u","signature":"s"})", "\"version\" is not a semantic version"},
      {"notes a number", R"({"version":"1.0.0","notes":5,"url":"u","signature":"s"})", "\"notes\" is not a text"},
      {"pub_date an object", R"({"version":"1.0.0","pub_date":{},"url":"u","signature":"s"})",
       "\"pub_date\" is not a text"},
      {"top level without url", R"({"version":"1.0.0","signature":"s"})", "no \"url\""},
      {"top level without signature", R"({"version":"1.0.0","url":"u"})", "no \"signature\""},
      {"platforms an array", R"({"version":"1.0.0","platforms":[]})", "\"platforms\" is not an object"},
      {"platforms null", R"({"version":"1.0.0","platforms":null})", "\"platforms\" is not an object"},
      {"entry a text", R"({"version":"1.0.0","platforms":{"linux-x86_64":"u"}})",
       "the entry of linux-x86_64 is not an object"},
      {"entry without signature", R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"u"}}})",
       "no \"signature\""},
      {"url a number", R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":1,"signature":"s"}}})",
       "\"url\" is not a text"},
      {"url with a zero character", R"({"version":"1.0.0","url":"https://a/\u0000.evil","signature":"s"})",
       "\"url\" holds a zero character"},
      {"nested too deep",
       R"({"version":"1.0.0","url":"u","signature":"s","x":)" + std::string(16, '[') + std::string(16, ']') + "}",
       "nested deeper than 16 levels"},
      {"too large", std::string(MAX_RELEASE_MANIFEST_BYTES + 1, ' '), "larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    // The oversized row is all spaces, which is not JSON either; it gets the size message because
    // the length is checked before parsing.
    const auto manifest = read(c.body);
    // Stops at the first body wrongly accepted, as there would be no error text to compare.
    ASSERT_FALSE(manifest.ok()) << c.name;
    EXPECT_EQ(manifest.error(), "release manifest: " + c.error) << c.name;
  }
}

// The parser reports the manifest object at depth 0, so fifteen arrays inside it reach depth 15
// and pass, while a sixteenth would start at depth 16 and be refused.
TEST(ReleaseManifest, Limits) {
  // Fifteen levels below the manifest object still read; a deep input of the whole size fails at once.
  const std::string deepest =
      R"({"version":"1.0.0","url":"u","signature":"s","x":)" + std::string(15, '[') + std::string(15, ']') + "}";
  EXPECT_TRUE(read(deepest).ok()) << read(deepest).error();
  // Exactly the largest size, so the length check lets it through. The seventeenth bracket is at
  // depth 16 and ends the parse there, before the missing closing brackets could be reported as a
  // syntax error.
  const std::string deep(MAX_RELEASE_MANIFEST_BYTES, '[');
  EXPECT_EQ(read(deep).error(), "release manifest: nested deeper than 16 levels");

  // Trailing spaces are valid JSON whitespace, so only the length is on trial; one more byte would
  // be refused.
  std::string padded = R"({"version":"1.0.0","url":"u","signature":"s"})";
  padded.resize(MAX_RELEASE_MANIFEST_BYTES, ' ');
  EXPECT_TRUE(read(padded).ok()) << "exactly the largest size";
}

}  // namespace
}  // namespace vltr::updater
