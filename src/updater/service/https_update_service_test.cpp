/*
 * Runs the check and install steps of HttpsUpdateService against a fake HTTP client that answers
 * by URL and records each request. The check tests feed in manifests and look at which alternative
 * of UpdateCheck comes back. The install tests use real minisign signatures and a real executable,
 * and log the exit hook and the process end into one list, so that both the outcome and the order
 * of steps can be compared. A URL without a stored answer behaves as an unreachable server, which
 * several tests rely on.
 */
#include "updater/service/https_update_service.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "updater/service/release_manifest.h"
#include "updater/testing/minisign_tool.h"
#include "updater/testing/update_fakes.h"

namespace vltr::updater {
namespace {

using testing::FakeHttpClient;
using testing::MinisignTool;
using vltr::testing::TempFolder;

constexpr const char* kEndpoint = "https://updates.example/downloads/wallet/latest.json";
constexpr const char* kPackageUrl = "https://updates.example/downloads/wallet/0.1.12";

UpdaterConfig updater_with(const std::string& public_key) {
  return UpdaterConfig{
      .endpoints = {kEndpoint},
      .public_key = public_key,
      .running_version = "0.1.11",
      .installer_args = {"--passive"},
      .max_package_bytes = 1 << 20,
      .request = {.time_limit = std::chrono::seconds(20),
                  .user_agent = "veltranoma-wallet/0.1.11",
                  .extra_ca_file = ""},
      .before_exit = nullptr,
  };
}

HttpResponse ok(std::string body) {
  return HttpResponse{200, std::move(body)};
}

// The version is compared before the platform is looked up: 0.1.10 with an empty platform list
// gives "none", while 0.1.12 with only a Windows entry gives "no entry". Semantic version order
// applies, so 0.1.11-rc.1 ranks below the running 0.1.11, and 0.1.11+2 ranks equal to it because
// build metadata does not count.
TEST(HttpsUpdateServiceCheck, WhatTheManifestOffers) {
  // A fragment without outer braces, to be spliced in after the version; each case that uses it
  // adds the opening and closing brace itself.
  const std::string linux_entry = R"("platforms":{"linux-x86_64":{"url":"https://u/l","signature":"c2ln"}})";
  const struct {
    const char* name;
    Result<HttpResponse> answer;
    const char* found;  // "none", "no entry", an error text, or the version of the record
  } cases[] = {
      {"older", ok(R"({"version":"0.1.10",)" + linux_entry + "}"), "none"},
      {"the same", ok(R"({"version":"0.1.11",)" + linux_entry + "}"), "none"},
      {"the same with build metadata", ok(R"({"version":"0.1.11+2",)" + linux_entry + "}"), "none"},
      {"a pre-release of the running version", ok(R"({"version":"0.1.11-rc.1",)" + linux_entry + "}"), "none"},
      {"newer", ok(R"({"version":"0.1.12",)" + linux_entry + "}"), "0.1.12"},
      {"a newer pre-release", ok(R"({"version":"2.0.0-beta.1",)" + linux_entry + "}"), "2.0.0-beta.1"},
      {"newer at the top level", ok(R"({"version":"0.2.0","url":"https://u/t","signature":"c2ln"})"), "0.2.0"},
      {"newer, other platforms only",
       ok(R"({"version":"0.1.12","platforms":{"windows-x86_64":{"url":"https://u/w","signature":"c2ln"}}})"),
       "no entry"},
      {"older, other platforms only", ok(R"({"version":"0.1.10","platforms":{}})"), "none"},
      {"not found", HttpResponse{404, "{}"}, "release manifest request failed with status: 404"},
      {"a redirect not followed", HttpResponse{302, ""}, "release manifest request failed with status: 302"},
      {"unreachable", error("Could not connect to server"),
       "cannot fetch the release manifest: Could not connect to server"},
      {"not JSON", ok("<html>"), "release manifest: not valid JSON (at byte 1)"},
      {"version 1.2", ok(R"({"version":"1.2",)" + linux_entry + "}"),
       "release manifest: \"version\" is not a semantic version"},
  };
  const MinisignTool minisign;
  for (const auto& c : cases) {
    // A new client for each case keeps its request list at one entry and leaves the endpoint free,
    // since emplace would not replace an answer already stored.
    FakeHttpClient http;
    http.answers.emplace(kEndpoint, c.answer);
    HttpsUpdateService service(http, {});
    const UpdateCheck found = service.check(updater_with(minisign.public_key()));
    // Each alternative of the result is reduced to one string for comparison. It stays empty if
    // none matches, which equals no expected value.
    std::string seen;
    if (std::holds_alternative<NoUpdate>(found)) seen = "none";
    if (const auto* record = std::get_if<UpdateRecord>(&found)) seen = record->version;
    if (const auto* failure = std::get_if<UpdateCheckError>(&found))
      seen = failure->kind == UpdateCheckError::Kind::no_platform_entry ? "no entry" : failure->text;
    EXPECT_EQ(seen, c.found) << c.name;
    // One request whatever the answer, so the 302 case also shows that no second request follows.
    // The assertion stops the test before requests[0] is read from an empty list.
    ASSERT_EQ(http.requests.size(), 1u) << c.name;
    EXPECT_EQ(http.requests[0].accept, "application/json") << c.name;
    EXPECT_EQ(http.requests[0].max_body_bytes, MAX_RELEASE_MANIFEST_BYTES) << c.name;
    EXPECT_EQ(http.requests[0].settings.user_agent, "veltranoma-wallet/0.1.11") << c.name;
  }
}

TEST(HttpsUpdateServiceCheck, TheRecordCarriesTheReleaseAndTheUpdater) {
  FakeHttpClient http;
  http.answers.emplace(kEndpoint, ok(R"({"version":"0.1.12","notes":"n","pub_date":"d",
      "platforms":{"linux-x86_64":{"url":"https://u/l","signature":"c2ln"}}})"));
  HttpsUpdateService service(http, {});
  // The key is a mere placeholder word and the check still has to yield a record: the signature is
  // not verified until the install.
  UpdaterConfig updater = updater_with("key");
  int hooks = 0;
  // The counter is captured by reference, so calling the hook through the record's own
  // configuration shows that it was carried along.
  updater.before_exit = [&] { ++hooks; };
  const UpdateCheck found = service.check(updater);
  const auto* record = std::get_if<UpdateRecord>(&found);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->notes, "n");
  EXPECT_EQ(record->pub_date, "d");
  EXPECT_EQ(record->download_url, "https://u/l");
  EXPECT_EQ(record->signature, "c2ln");
  EXPECT_EQ(record->platform_key, "linux-x86_64");
  EXPECT_EQ(record->updater.installer_args, updater.installer_args);
  EXPECT_EQ(record->updater.request.time_limit, updater.request.time_limit);
  record->updater.before_exit();
  EXPECT_EQ(hooks, 1);
}

TEST(HttpsUpdateServiceCheck, EndpointsAreAskedInOrderUntilOneAnswers) {
  FakeHttpClient http;
  UpdaterConfig updater = updater_with("key");
  updater.endpoints = {"https://a/latest.json", "https://b/latest.json", "https://c/latest.json"};
  // Only the second endpoint has an answer. The first fails as unreachable, the second offers
  // 0.1.12, and the third must stay unasked, hence two requests.
  http.answers.emplace("https://b/latest.json", ok(R"({"version":"0.1.12","url":"https://u/t","signature":"s"})"));
  HttpsUpdateService service(http, {});
  EXPECT_TRUE(std::holds_alternative<UpdateRecord>(service.check(updater)));
  EXPECT_EQ(http.requests.size(), 2u);

  // Two numbers instead of three. The second endpoint still answers with a good manifest, so the
  // error can only come from the running version.
  updater.running_version = "0.1";
  const UpdateCheck broken = service.check(updater);
  ASSERT_TRUE(std::holds_alternative<UpdateCheckError>(broken));
  EXPECT_EQ(std::get<UpdateCheckError>(broken).text, "the running version is not a semantic version");
}

// Installs of a release signed by minisign, against a stand-in server; the installer is /bin/true.
class HttpsUpdateServiceInstall : public ::testing::Test {
 protected:
  // The two key pairs are made once for the whole suite, while the client, folder and event list
  // are new for each test.
  static void SetUpTestSuite() {
    signer = new MinisignTool;
    other_signer = new MinisignTool;
  }
  static void TearDownTestSuite() {
    delete signer;
    delete other_signer;
  }

  // Stands in for a successful check: stores the package under its URL and builds the matching
  // record. It replaces an earlier answer, so a loop can call it repeatedly, but a test that wants
  // a different answer must set it after this call. The hook captures the fixture, so the record
  // must not outlive it.
  UpdateRecord record_for(const std::string& package, const std::string& signature) {
    http.answers.insert_or_assign(kPackageUrl, ok(package));
    UpdateRecord record;
    record.version = "0.1.12";
    record.download_url = kPackageUrl;
    record.signature = signature;
    record.updater = updater_with(signer->public_key());
    record.updater.before_exit = [this] { events.push_back("hook"); };
    return record;
  }

  // The end function given here only logs and returns, so install comes back even after a
  // successful start.
  std::string install(const UpdateRecord& record) {
    HttpsUpdateService service(http, {.temp_root = root.path(), .end_process = [this] { events.push_back("end"); }});
    return service.install(record);
  }

  static MinisignTool* signer;
  static MinisignTool* other_signer;
  // The bytes of a real program, because the success case does start it.
  const std::string installer = vltr::testing::file_contents("/bin/true");
  FakeHttpClient http;
  TempFolder root;
  std::vector<std::string> events;
};

MinisignTool* HttpsUpdateServiceInstall::signer = nullptr;
MinisignTool* HttpsUpdateServiceInstall::other_signer = nullptr;

TEST_F(HttpsUpdateServiceInstall, DownloadsVerifiesRunsTheHookStartsTheInstallerAndEnds) {
  // Signatures in minisign's legacy format and in its current one must both be accepted.
  for (const bool legacy : {false, true}) {
    // The list lives as long as the test, so without this the second round would see the first
    // round's events too.
    events.clear();
    const UpdateRecord record = record_for(installer, signer->sign(installer, "version:0.1.12", legacy));
    // This text is the success result here: it is reached only because the end function returned
    // instead of ending the process.
    EXPECT_EQ(install(record), "the program did not end after the installer started");
    EXPECT_EQ(events, (std::vector<std::string>{"hook", "end"}));
    const HttpRequest& download = http.requests.back();
    EXPECT_EQ(download.url, kPackageUrl);
    EXPECT_EQ(download.accept, "application/octet-stream");
    EXPECT_EQ(download.max_body_bytes, 1u << 20);
    EXPECT_EQ(download.settings.time_limit, std::chrono::seconds(20));
  }
}

TEST_F(HttpsUpdateServiceInstall, Refusals) {
  std::string flipped = installer;
  // One changed bit leaves the size as it was, so only the signature can give the change away.
  flipped[flipped.size() / 2] ^= 0x01;
  const std::string signature = signer->sign(installer, "version:0.1.12");
  // Signs altered bytes correctly, so that those cases get past the signature and fail on what the
  // package is.
  const auto signed_well = [&](const std::string& bytes) { return signer->sign(bytes, "version:0.1.12"); };
  // The first two bytes are replaced and the length is kept: a file that began with 0x7f "ELF" now
  // begins with "MZLF".
  const std::string windows_program = "MZ" + installer.substr(2);
  const std::string windows_installer = std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1") + installer.substr(8);
  const std::string script = "#!/bin/sh\nexit 0\n";
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the escape. The bytes carry the ELF mark but no usable program, so the refusal comes from the
  // system at the start, after the hook.
  const std::string not_runnable =
      "\x7f"
      "ELF, but no program";
  const struct {
    const char* name;
    std::string package;
    std::string signature;
    std::optional<HttpResponse> answer;  // in place of the package
    // Compared as a prefix, since some messages go on with details such as a key.
    std::string failure;
    // True only where the failure comes at the start itself; the other refusals must come before
    // the hook.
    bool hook_ran;
  } cases[] = {
      {"one flipped byte", flipped, signature, std::nullopt, "signature: the package does not match its signature",
       false},
      {"another key's signature", installer, other_signer->sign(installer, "version:0.1.12"), std::nullopt,
       "signature: made with key ", false},
      {"signed for another version", installer, signer->sign(installer, "version:0.1.13"), std::nullopt,
       "signature: not signed for version 0.1.12", false},
      {"signed without a version", installer, signer->sign(installer, "timestamp:1700000000\tfile:installer"),
       std::nullopt, "signature: not signed for version 0.1.12", false},
      {"the version among other words", installer, signer->sign(installer, "version:0.1.12 file:installer"),
       std::nullopt, "signature: not signed for version 0.1.12", false},
      {"a truncated signature", installer, signature.substr(0, signature.size() - 8), std::nullopt,
       "signature: ", false},
      {"no such package", installer, signature, HttpResponse{404, "not found"},
       "Download request failed with status: 404", false},
      {"a Windows program", windows_program, signed_well(windows_program), std::nullopt,
       "the package is a Windows installer, which cannot run here", false},
      {"a Windows Installer database", windows_installer, signed_well(windows_installer), std::nullopt,
       "the package is a Windows installer, which cannot run here", false},
      {"a script", script, signed_well(script), std::nullopt, "the package is not an installer", false},
      {"an ELF that cannot run", not_runnable, signed_well(not_runnable), std::nullopt,
       "cannot start the installer: Exec format error", true},
  };
  for (const auto& c : cases) {
    events.clear();
    const UpdateRecord record = record_for(c.package, c.signature);
    // Must follow record_for, which has just stored the package under the same URL.
    if (c.answer) http.answers.insert_or_assign(kPackageUrl, *c.answer);
    const std::string failure = install(record);
    EXPECT_TRUE(failure.starts_with(c.failure)) << c.name << ": " << failure;
    // No case may log "end": a failed install must leave the program running.
    EXPECT_EQ(events, c.hook_ran ? std::vector<std::string>{"hook"} : std::vector<std::string>{}) << c.name;
    // The folder is shared by all the cases, so it is checked after each one. The ELF case is the
    // telling one, as its installer had already been written.
    EXPECT_TRUE(std::filesystem::is_empty(root.path())) << c.name << ": nothing is left behind";
  }
}

TEST_F(HttpsUpdateServiceInstall, AnUnreachableServerAndAnUnwritableFolder) {
  UpdateRecord record = record_for(installer, signer->sign(installer, "version:0.1.12"));
  // Takes away the answer that record_for stored, so the download finds no server.
  http.answers.clear();
  EXPECT_EQ(install(record), "download: Could not connect to server");

  record = record_for(installer, signer->sign(installer, "version:0.1.12"));
  // Built directly because the install helper uses the existing folder as its root.
  HttpsUpdateService service(http, {.temp_root = root.path() / "missing", .end_process = [] {}});
  EXPECT_TRUE(service.install(record).starts_with("cannot make a folder for the installer: ")) << "before the hook";
  EXPECT_TRUE(events.empty());
}

// Where another user could put a program of their own under the installer's name, no install begins.
TEST_F(HttpsUpdateServiceInstall, ATemporaryFolderOthersMayWriteWithoutTheStickyBitIsRefusedBeforeTheHook) {
  // Mode 0777 without the sticky bit: the folder belongs to this user, but its write bits for
  // others are enough for a refusal.
  std::filesystem::permissions(root.path(), std::filesystem::perms::all);
  const std::string failure = install(record_for(installer, signer->sign(installer, "version:0.1.12")));
  EXPECT_EQ(failure, "the temporary folder " + root.path().string() +
                         " lets other users rename what is made in it (it needs the sticky bit, or a folder of your "
                         "own as TMPDIR)");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(std::filesystem::is_empty(root.path()));
}

// Once the exit has begun, no installer starts, even one whose hook was already under way; the download
// is asked to stop as soon as it is.
TEST_F(HttpsUpdateServiceInstall, AnAbandonedInstallStartsNoInstaller) {
  // Built here rather than by the install helper, because the hook needs this very service to
  // abandon its installs.
  HttpsUpdateService service(http, {.temp_root = root.path(), .end_process = [this] { events.push_back("end"); }});
  UpdateRecord record = record_for(installer, signer->sign(installer, "version:0.1.12"));
  record.updater.before_exit = [&] {
    events.push_back("hook");
    service.abandon_installs();  // the window closes while the hook runs
  };
  EXPECT_EQ(service.install(record), "the program is ending");
  EXPECT_EQ(events, std::vector<std::string>{"hook"});
  EXPECT_TRUE(std::filesystem::is_empty(root.path())) << "the installer written is gone";
  // The download was over before the hook ran, so this shows only that the signal it was given
  // gets set, not that a transfer was cut short.
  ASSERT_NE(http.requests.back().cancel, nullptr);
  EXPECT_TRUE(http.requests.back().cancel->load()) << "the download's stop signal is set";
}

// A TMPDIR that names a missing folder fails an install, and nothing before: the program's surroundings
// are made at start.
TEST_F(HttpsUpdateServiceInstall, AMissingSystemTemporaryFolderFailsTheInstallOnly) {
  const char* saved = std::getenv("TMPDIR");
  // A copy, because changing the variable may invalidate the text that getenv returned. After
  // that, the pointer serves only to tell whether the variable was set.
  const std::string kept = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", (root.path() / "missing").c_str(), 1);
  // Made while TMPDIR already names the missing folder, and this call has to succeed all the same.
  InstallSurroundings surroundings = process_surroundings();
  // Replaced so that an install that wrongly got this far would not end the test program.
  surroundings.end_process = [] {};
  HttpsUpdateService service(http, std::move(surroundings));
  const std::string outcome = service.install(record_for(installer, signer->sign(installer, "version:0.1.12")));
  // Put back before the outcome is checked. A variable that was unset is removed again rather than
  // set to an empty string, which is a different state.
  saved != nullptr ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
  EXPECT_TRUE(outcome.starts_with("cannot make a folder for the installer: ")) << outcome;
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace vltr::updater
