/*
 * Pins the values of the built manifest and checks how its parts work together. The script hashes
 * are computed a second time from the page's source files, the served policy is compared as a
 * whole string, and the grants are tried through is_command_granted, also with windows, origins
 * and command names that must not pass.
 */
#include "main/manifest/app_manifest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "main/build_settings.h"
#include "main/manifest/content_security_policy.h"
#include "main/manifest/page_test_support.h"
#include "main/manifest/permissions.h"

namespace vltr::shell {
namespace {

AppManifest manifest() {
  auto built = app_manifest();
  // EXPECT and not ASSERT, because ASSERT can return only from a void function. The value() below
  // is therefore reached even after a failed check.
  EXPECT_TRUE(built.ok()) << built.error();
  return std::move(built).value();
}

// The hash source of a file, computed with OpenSSL rather than the build's own hashing.
std::string openssl_hash_source(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  // The 32 digest bytes become 44 Base64 characters and a final zero byte, which fit in 64. With
  // the 8 characters before and the quote after, a source is 53 long.
  unsigned char text[64] = {};
  const int length = EVP_EncodeBlock(text, digest, sizeof digest);
  return "'sha256-" + std::string(reinterpret_cast<char*>(text), length) + "'";
}

TEST(AppManifest, IdentityAndWindow) {
  const AppManifest m = manifest();
  EXPECT_EQ(m.identity.product_name, "Veltranoma Wallet");
  // Written out rather than taken from build::VERSION, so a new version has to be entered here
  // too.
  EXPECT_EQ(m.identity.version, "0.1.11");
  EXPECT_EQ(m.identity.identifier, "com.veltranoma.wallet");
  EXPECT_EQ(m.identity.package_name, "veltranoma-wallet");
  EXPECT_EQ(m.identity.description, "Veltranoma (VLTR) desktop wallet");
  EXPECT_TRUE(m.identity.authors.empty());
  ASSERT_EQ(m.windows.size(), 1u);
  const WindowConfig& w = m.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.title, "Veltranoma Wallet");
  EXPECT_EQ(std::pair(w.width, w.height), std::pair(560, 900));
  EXPECT_EQ(std::pair(w.min_width, w.min_height), std::pair(380, 600));
  EXPECT_FALSE(w.created_by_shell);
  EXPECT_TRUE(m.page_global);
}

TEST(AppManifest, ServedPolicyCarriesTheScriptHashesOfTheSources) {
  const AppManifest m = manifest();
  const auto sources = testing::page_sources();
  std::string hashes;
  // The names stand in the order in which the policy must list their hashes, since the whole
  // string is compared below. A script the page doesn't have is skipped.
  for (const char* key : {"/app.js", "/desktop-config.js", "/i18n.js", "/platform.js", "/vltr-loader.js"})
    if (sources.contains(key)) {
      const std::string source = openssl_hash_source(testing::read_file(sources.at(key)));
      EXPECT_EQ(source.size(), 53u);
      hashes += " " + source;
    }
  // Each source takes 54 characters with its leading space, so this fails when the manifest has
  // hashes for more or fewer scripts than were found above.
  ASSERT_EQ(m.script_hashes.size() * 54, hashes.size());
  // Drops the last character, the "/" after the origin; this works only while API_BASE has no
  // longer path.
  const std::string api = std::string(build::API_BASE).substr(0, build::API_BASE.size() - 1);
  EXPECT_EQ(served_policy(m.policy_directives, m.script_hashes),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" + hashes +
                "; style-src 'self'; img-src 'self' data:; connect-src 'self' " + api +
                "; object-src 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'");
}

TEST(AppManifest, PolicyFollowsTheWalletServer) {
  const struct {
    const char* api_base;
    const char* connect_src;
  } cases[] = {
      {"https://wallet.example.org/", "connect-src 'self' https://wallet.example.org"},
      {"http://127.0.0.1:7979/", "connect-src 'self' http://127.0.0.1:7979"},
      {"https://w.example:8443/api/", "connect-src 'self' https://w.example:8443"},
  };
  for (const auto& c : cases) {
    const auto directives = policy_directives(c.api_base);
    ASSERT_TRUE(directives.ok()) << c.api_base;
    ASSERT_EQ(directives->size(), 9u);
    // connect-src is the fifth directive. It keeps the port and loses the path, so the base ending
    // in :8443/api/ gives a source ending in :8443.
    EXPECT_EQ((*directives)[4], c.connect_src);
  }
  // In turn: nothing at all, no scheme, a scheme other than http or https, and no host.
  for (const char* bad : {"", "wallet.example.org", "ftp://a/", "https:///"})
    EXPECT_FALSE(policy_directives(bad).ok()) << bad;
}

TEST(AppManifest, OnlyTheEightCommandsAreGrantedToTheMainWindowsPage) {
  const AppManifest m = manifest();
  EXPECT_EQ(m.permission_set.size(), 16u);
  for (const char* command : {"ks_load", "ks_save", "ks_delete", "save_backup", "copy_secret", "clear_secret",
                              "update_available", "update_install"}) {
    EXPECT_TRUE(is_command_granted(m, "main", "vltr://localhost", command)) << command;
    EXPECT_FALSE(is_command_granted(m, "other", "vltr://localhost", command)) << command;
    EXPECT_FALSE(is_command_granted(m, "main", "https://evil.example", command)) << command;
    EXPECT_FALSE(is_command_granted(m, "main", "http://localhost", command)) << command;
  }
  for (const char* command : {"KS_LOAD", "ks_load ", "open_url", "window_close", "exit", "", "deny-ks-load"})
    EXPECT_FALSE(is_command_granted(m, "main", "vltr://localhost", command)) << command;
}

TEST(AppManifest, GrantedDenyWins) {
  AppManifest m = manifest();
  // The grant still holds the permission that allows ks_save, so the denial has to outweigh it;
  // ks_load must stay granted.
  m.grants[0].permissions.push_back("deny-ks-save");
  EXPECT_FALSE(is_command_granted(m, "main", "vltr://localhost", "ks_save"));
  EXPECT_TRUE(is_command_granted(m, "main", "vltr://localhost", "ks_load"));
}

TEST(AppManifest, UpdaterSettings) {
  const AppManifest m = manifest();
  ASSERT_EQ(m.updater.endpoints.size(), 1u);
  EXPECT_TRUE(m.updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(m.updater.endpoints[0].ends_with("/downloads/wallet/latest.json"));
  EXPECT_EQ(m.updater.public_key.size(), 152u);
  EXPECT_TRUE(m.updater.require_signed_version);
  EXPECT_EQ(m.updater.install_mode, InstallMode::passive);
  EXPECT_FALSE(m.updater.allow_downgrades);
  EXPECT_FALSE(m.updater.allow_insecure_transport);
}

}  // namespace
}  // namespace vltr::shell
