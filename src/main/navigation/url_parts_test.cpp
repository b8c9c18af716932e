#include "main/navigation/url_parts.h"

#include <gtest/gtest.h>

namespace vltr::shell {
namespace {

TEST(SplitUrl, SerialisedAddresses) {
  const struct {
    const char* text;
    const char* scheme;
    const char* username;
    const char* password;
    const char* host;
    std::optional<std::string> port;
    const char* path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
  } cases[] = {
      {"vltr://localhost/index.html", "vltr", "", "", "localhost", {}, "/index.html", {}, {}},
      {"https://a.b/p?q=1#f", "https", "", "", "a.b", {}, "/p", "q=1", "f"},
      {"https://a.b/?#", "https", "", "", "a.b", {}, "/", "", ""},
      {"https://u:p%40w@a.b:8443/", "https", "u", "p%40w", "a.b", "8443", "/", {}, {}},
      {"https://u@x@a.b/", "https", "u@x", "", "a.b", {}, "/", {}, {}},
      {"https://:pw@a.b/", "https", "", "pw", "a.b", {}, "/", {}, {}},
      {"http://[::1]:7979/rpc", "http", "", "", "[::1]", "7979", "/rpc", {}, {}},
      {"http://[::1]/", "http", "", "", "[::1]", {}, "/", {}, {}},
      {"mailto:a@b.c", "mailto", "", "", "", {}, "a@b.c", {}, {}},
      {"tel:+123", "tel", "", "", "", {}, "+123", {}, {}},
      {"https://a.b#x/y?z", "https", "", "", "a.b", {}, "", {}, "x/y?z"},
      {"about:blank", "about", "", "", "", {}, "blank", {}, {}},
  };
  for (const auto& c : cases) {
    const auto url = split_url(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->username, c.username) << c.text;
    EXPECT_EQ(url->password, c.password) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
    EXPECT_EQ(url->query, c.query) << c.text;
    EXPECT_EQ(url->fragment, c.fragment) << c.text;
  }
}

TEST(SplitUrl, TextWithoutSchemeIsNoAddress) {
  for (const char* text : {"", "index.html", "/index.html", ":x", "1http://a", "HTTP://a/", "a b:c"})
    EXPECT_FALSE(split_url(text)) << text;
}

TEST(SplitUrl, OriginKeepsAPort) {
  EXPECT_EQ(origin_of(*split_url("http://127.0.0.1:7979/")), "http://127.0.0.1:7979");
  EXPECT_EQ(origin_of(*split_url("https://u:p@wallet.example/rpc?x")), "https://wallet.example");
}

}  // namespace
}  // namespace vltr::shell
