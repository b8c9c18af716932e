// The updater's command-line face for the Node suite that runs it against a local HTTPS server: the real
// update service (libcurl, minisign verification, the installer's start) behind the update commands,
// over an application whose window system is stood in for. It reads one command a line and answers one
// line each; an install that starts its installer ends the process with exit code 0 instead.
//   update_probe --endpoint URL --ca FILE --key BASE64 [--time-limit-ms N] [--max-package-bytes N]
// Commands: check (one update cycle; its error goes to standard error), available, copy TEXT, install,
// and install-abandoned MS (an install that the program's exit abandons MS milliseconds after it began;
// its answer also tells how long it took in all).

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "main/clipboard/copied_secret.h"
#include "main/commands/update_commands.h"
#include "main/manifest/app_manifest.h"
#include "main/testing/command_fakes.h"
#include "main/update/update_loop.h"
#include "updater/service/curl_http_client.h"
#include "updater/service/https_update_service.h"

namespace {

using namespace vltr::shell;
using nlohmann::json;
using vltr::Status;

// The running application without a window system; its clean-up before exit reports what the
// before-exit hook has done by then.
class ProbeApp final : public App {
 public:
  explicit ProbeApp(AppManifest manifest) : manifest_(std::move(manifest)) {}
  Status build_window(const WindowConfig&, NavigationHandler, NewWindowHandler) override { return {}; }
  std::shared_ptr<Window> window(std::string_view) override { return nullptr; }
  Status open_url(const std::string&) override { return {}; }
  CommandServices& command_services() override { return fakes.services; }
  const AppManifest& manifest() const override { return manifest_; }
  void clean_up_before_exit() override {
    const std::optional<std::string> clipboard = fakes.clipboard.text();
    std::cout << json{{"clean_up", true},
                      {"keystore_held", fakes.statics.keystore_held_for_good.has_value()},
                      {"clipboard", clipboard ? json(*clipboard) : json(nullptr)}}
                     .dump()
              << std::endl;
  }

  testing::FakeServices fakes;

 private:
  AppManifest manifest_;
};

std::map<std::string, std::string> options(int argc, char** argv) {
  std::map<std::string, std::string> out;
  for (int i = 1; i + 1 < argc; i += 2) out[argv[i]] = argv[i + 1];
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  auto given = options(argc, argv);
  auto manifest = app_manifest();
  if (!manifest) {
    std::cerr << manifest.error() << '\n';
    return 2;
  }
  manifest->updater.endpoints = {given["--endpoint"]};
  manifest->updater.extra_ca_file = given["--ca"];
  manifest->updater.public_key = given["--key"];
  if (given.contains("--max-package-bytes"))
    manifest->updater.max_package_bytes = std::stoull(given["--max-package-bytes"]);
  const std::chrono::milliseconds time_limit = given.contains("--time-limit-ms")
                                                   ? std::chrono::milliseconds(std::stoll(given["--time-limit-ms"]))
                                                   : vltr::updater::UPDATE_TIMEOUT;

  auto app = std::make_shared<ProbeApp>(std::move(*manifest));
  vltr::updater::CurlHttpClient https;
  vltr::updater::HttpsUpdateService service(https, vltr::updater::process_surroundings());
  app->fakes.services.update_service = &service;

  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string command = line.substr(0, line.find(' '));
    if (command == "check") {
      vltr::updater::run_update_cycle(app, std::cerr, time_limit);
      std::cout << json{{"checked", true}}.dump() << std::endl;
    } else if (command == "available") {
      std::cout << json{{"available", json::parse(update_available(app->fakes.statics).text)}}.dump() << std::endl;
    } else if (command == "copy") {
      const Status copied = copy_secret(app->fakes.clipboard, app->fakes.statics, line.substr(5));
      std::cout << json{{"copied", copied.ok()}}.dump() << std::endl;
    } else if (command == "install" || command == "install-abandoned") {
      const auto began = std::chrono::steady_clock::now();
      std::thread exit_begins;
      if (command == "install-abandoned") {
        const std::chrono::milliseconds after(std::stoll(line.substr(command.size() + 1)));
        exit_begins = std::thread([&service, after] {
          std::this_thread::sleep_for(after);
          service.abandon_installs();
        });
      }
      const Reply reply = update_install(app->fakes.services);
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
      if (exit_begins.joinable()) exit_begins.join();
      json answer = {{"reply", reply.text},
                     {"busy", app->fakes.statics.UPDATE_BUSY.load()},
                     {"keystore_held", app->fakes.statics.keystore_held_for_good.has_value()}};
      if (command == "install-abandoned") answer["took_ms"] = took.count();
      std::cout << answer.dump() << std::endl;
    } else {
      std::cout << json{{"unknown", line}}.dump() << std::endl;
    }
  }
  return 0;
}
