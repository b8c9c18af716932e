#pragma once
// The program's update service on Linux: the release manifest and the installer over HTTPS, the
// installer verified with minisign (the signature must also name the version the manifest announces),
// then written to a private folder and started in passive mode while this process ends.

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "updater/service/http_client.h"
#include "updater/service/update_service.h"

namespace vltr::updater {

// The key under "platforms" that names this build's platform; there are no fallback keys.
inline constexpr std::array<std::string_view, 1> PLATFORM_KEYS = {"linux-x86_64"};

// The signature's trusted comment must be exactly this prefix followed by the announced version.
inline constexpr std::string_view SIGNED_VERSION_PREFIX = "version:";

// Where an install happens.
struct InstallSurroundings {
  // The installer's private folder is made here; empty: the system's temporary folder, looked up when an
  // install runs (TMPDIR may name a folder that is missing, which must not stop the program at start).
  std::filesystem::path temp_root;
  std::function<void()> end_process;  // ends the process with exit code 0 once the installer runs
  // Variables this program set for itself, not the user: the installer (and the version it starts) does
  // not get them.
  std::vector<std::string> own_variables{};
};

// The system's temporary folder (looked up at install), and an end that flushes the standard streams and leaves at
// once, without running exit handlers or destructors while the other threads still run.
InstallSurroundings process_surroundings(std::vector<std::string> own_variables = {});

class HttpsUpdateService final : public UpdateService {
 public:
  HttpsUpdateService(HttpClient& http, InstallSurroundings surroundings);

  UpdateCheck check(const UpdaterConfig& updater) override;
  std::string install(const UpdateRecord& record) override;

  // The program's exit has begun: an install under way is cut off (its download at once), and no
  // installer starts from now on. An installer that started before returns here only if the process
  // did not end; any thread.
  void abandon_installs();

 private:
  HttpClient& http_;
  InstallSurroundings surroundings_;
  std::atomic<bool> abandoned_{false};
  // Held from the last look at abandoned_ until the installer has started and the process ends, so that
  // an abandonment either comes first and no installer starts, or waits for that end.
  std::mutex start_mutex_;
};

}  // namespace vltr::updater
