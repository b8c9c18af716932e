#include "main/manifest/page_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "main/manifest/app_manifest.h"
#include "main/manifest/page_test_support.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

// Decompresses with the brotli command instead of the library the program uses.
std::string brotli_command_decompress(std::span<const unsigned char> stream) {
  testing::TempFolder folder;
  const auto compressed = folder.path() / "file.br";
  std::ofstream(compressed, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), stream.size());
  const std::string command = std::string(VLTR_BROTLI_COMMAND) + " -d -c '" + compressed.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

const std::set<std::string> known_keys{"/index.html",
                                       "/app.js",
                                       "/platform.js",
                                       "/i18n.js",
                                       "/desktop-config.js",
                                       "/style.css",
                                       "/vltr-loader.js",
                                       "/vltr.wasm",
                                       "/favicon.ico",
                                       "/logo.svg",
                                       "/icon-192.png",
                                       "/icon-512.png",
                                       "/icon-maskable-192.png",
                                       "/icon-maskable-512.png"};

TEST(PageFiles, EveryEmbeddedFileDecompressesToItsSource) {
  const auto sources = testing::page_sources();
  const auto files = embedded_files();
  ASSERT_EQ(files.size(), sources.size());
  for (const EmbeddedFile& file : files) {
    ASSERT_TRUE(sources.contains(std::string(file.key))) << file.key;
    EXPECT_TRUE(known_keys.contains(std::string(file.key))) << file.key;
    const std::string source = testing::read_file(sources.at(std::string(file.key)));
    EXPECT_FALSE(source.empty()) << file.key;
    EXPECT_EQ(file.size, source.size()) << file.key;
    EXPECT_EQ(brotli_command_decompress(file.brotli), source) << file.key;
    EXPECT_EQ(decompress_file(file), source) << file.key;
  }
  // Whatever else is missing while the page is being written, these always ship.
  for (const char* key : {"/index.html", "/logo.svg", "/favicon.ico", "/icon-192.png", "/icon-512.png",
                          "/icon-maskable-192.png", "/icon-maskable-512.png"})
    EXPECT_TRUE(sources.contains(key)) << key;
}

TEST(PageFiles, ResponsesAndMediaTypes) {
  const auto built = app_manifest();
  ASSERT_TRUE(built.ok());
  const AppManifest& m = built.value();
  const struct {
    const char* path;
    const char* media_type;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/logo.svg", "image/svg+xml"},
      {"/favicon.ico", "image/x-icon"},
      {"/icon-512.png", "image/png"},
      {"/vltr.wasm", "application/wasm"},
      {"/vltr-loader.js", "text/javascript; charset=utf-8"},
      {"/style.css", "text/css; charset=utf-8"},
  };
  for (const auto& c : cases) {
    const auto response = serve_page_file(m, c.path);
    if (!testing::page_sources().contains(c.path)) {
      EXPECT_FALSE(response) << c.path;
      continue;
    }
    ASSERT_TRUE(response) << c.path;
    EXPECT_EQ(response->media_type, c.media_type) << c.path;
    EXPECT_EQ(response->content_security_policy.has_value(), c.path == std::string("/index.html")) << c.path;
  }
  for (const char* path : {"/", "", "index.html", "/INDEX.HTML", "/index.html/", "/../index.html", "/missing.js"})
    EXPECT_FALSE(serve_page_file(m, path)) << path;
}

TEST(PageFiles, DamagedStreamsAreNotServed) {
  const EmbeddedFile& index = embedded_files()[0];
  std::vector<unsigned char> bytes(index.brotli.begin(), index.brotli.end());
  const struct {
    std::vector<unsigned char> stream;
    std::size_t size;
  } cases[] = {
      {bytes, index.size - 1},
      {bytes, index.size + 1},
      {std::vector<unsigned char>(bytes.begin(), bytes.end() - 1), index.size},
      {{}, index.size},
  };
  for (const auto& c : cases) EXPECT_FALSE(decompress_file(EmbeddedFile{"/index.html", c.stream, c.size}));
}

}  // namespace
}  // namespace vltr::shell
