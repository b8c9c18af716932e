// Sudden death of the keystore store: a child process saves keystores with ks_save in a loop, and the
// parent kills it with SIGKILL at a random moment, over and over; once with hard links and once on a file
// system that refuses them (a seccomp filter in the child). After every kill keystore.json must be there
// and hold one whole saved keystore, and every backup must be whole; the temporary files that kills leave
// must all go with the first save more than a minute later.
//
//   keystore_kill [--kills N] [--folder DIR]     (1,000 kills in each mode by default)
//
// Prints the kills, the losses (no keystore.json), the partial files (a keystore.json or a backup that is
// no whole saved keystore) and the temporary files left before and after that later save.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "base/testing/folder_contents.h"
#include "main/commands/keystore_commands.h"
#include "main/testing/command_fakes.h"
#include "main/testing/file_system_faults.h"

namespace {

using namespace vltr::shell;
using Clock = std::chrono::steady_clock;

// Saved keystore number n: an acceptable keystore text of about the size the page writes, whose salt
// carries n so that a whole one can be told from any other bytes.
std::string version(unsigned long long n) {
  char salt[17];
  std::snprintf(salt, sizeof salt, "%016llx", n);
  return R"({"address":"Q)" + std::string(128, 'a') + R"(","crypto":{"kdf":"argon2id","salt":")" + salt +
         R"(","padding":")" + std::string(380, 'p') + R"("},"version":1})";
}

bool is_whole_version(const std::string& text) {
  const std::size_t at = text.find(R"("salt":")");
  if (at == std::string::npos) return false;
  return text == version(std::strtoull(text.substr(at + 8, 16).c_str(), nullptr, 16));
}

std::chrono::nanoseconds wall_clock() {
  return std::chrono::system_clock::now().time_since_epoch();
}

// The command services of a save that always answers its replace dialog with OK.
struct Saver {
  explicit Saver(std::filesystem::path folder)
      : folder(std::move(folder)),
        services{statics,
                 [this]() -> vltr::Result<std::filesystem::path> { return this->folder; },
                 dialogs,
                 clipboard,
                 main_thread,
                 tasks,
                 &wall_clock} {}

  bool save(unsigned long long n) { return ks_save(services, version(n), std::nullopt).ok; }

  std::filesystem::path folder;
  NativeStatics statics;
  testing::FakeDialogs dialogs;
  testing::FakeClipboard clipboard;
  testing::QueuedMainThread main_thread;
  testing::InlineTasks tasks;
  CommandServices services;
};

struct Tally {
  int kills = 0;
  int losses = 0;
  int partial_files = 0;
  int save_failures = 0;  // children that stopped saving by themselves
  std::size_t temporaries_left = 0;
  std::size_t temporaries_after_cleanup = 0;
};

std::size_t count_temporaries(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(".keystore.json.") && name.ends_with(".tmp")) ++count;
  }
  return count;
}

// Checks the folder after a kill: keystore.json and each backup hold one whole saved keystore.
void check(const std::filesystem::path& folder, Tally& tally) {
  struct stat info {};
  if (::lstat((folder / "keystore.json").c_str(), &info) != 0) {
    ++tally.losses;
  } else if (!is_whole_version(vltr::testing::file_contents(folder / "keystore.json"))) {
    ++tally.partial_files;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.starts_with("keystore.json.") && !is_whole_version(vltr::testing::file_contents(entry.path())))
      ++tally.partial_files;
  }
}

// How long one save takes here, so that kills land anywhere in the loop of saves.
Clock::duration time_one_save(const std::filesystem::path& folder) {
  Saver saver(folder);
  constexpr int kRounds = 50;
  const auto started = Clock::now();
  for (int i = 0; i < kRounds; ++i) saver.save(i);
  return (Clock::now() - started) / kRounds;
}

Tally run(const std::filesystem::path& folder, int kills, bool without_links, Clock::duration save_time) {
  std::mt19937_64 random(std::random_device{}());
  std::uniform_int_distribution<long long> delay(0, std::chrono::nanoseconds(save_time * 4).count());
  Tally tally;
  for (int k = 1; k <= kills; ++k) {
    int ready[2];
    if (::pipe(ready) != 0) std::abort();
    const pid_t child = ::fork();
    if (child < 0) std::abort();  // kill(-1, …) below would reach every process of this user
    if (child == 0) {
      if (without_links && !testing::refuse_hard_links()) ::_exit(2);
      Saver saver(folder);
      (void)!::write(ready[1], "r", 1);
      for (unsigned long long n = static_cast<unsigned long long>(k) << 32;; ++n) {
        if (!saver.save(n)) ::_exit(1);
      }
    }
    ::close(ready[1]);
    char byte;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::nanoseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
      ++tally.kills;
    } else {
      ++tally.save_failures;
    }
    check(folder, tally);
  }
  tally.temporaries_left = count_temporaries(folder);
  // The first save more than a minute after the kills.
  Saver later(folder);
  later.services.now = [] { return wall_clock() + std::chrono::seconds(61); };
  if (!later.save(0)) ++tally.save_failures;
  tally.temporaries_after_cleanup = count_temporaries(folder);
  return tally;
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 1000;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--kills") {
      kills = std::atoi(argv[i + 1]);
    } else if (option == "--folder") {
      base = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: keystore_kill [--kills N] [--folder DIR]\n");
      return 2;
    }
  }
  std::printf("%-18s %6s %7s %14s %15s %21s %13s\n", "mode", "kills", "losses", "partial files", "save failures",
              "temporaries left", "after a save");
  bool sound = true;
  for (const bool without_links : {false, true}) {
    std::string pattern = (base / "keystore-kill-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    const Clock::duration save_time = time_one_save(folder);
    const Tally tally = run(folder, kills, without_links, save_time);
    std::printf("%-18s %6d %7d %14d %15d %21zu %13zu\n", without_links ? "without hard links" : "with hard links",
                tally.kills, tally.losses, tally.partial_files, tally.save_failures, tally.temporaries_left,
                tally.temporaries_after_cleanup);
    std::printf("  (one save took %.2f ms; kills fell within four saves of the child's start)\n",
                std::chrono::duration<double, std::milli>(save_time).count());
    sound = sound && tally.losses == 0 && tally.partial_files == 0 && tally.temporaries_after_cleanup == 0;
    std::filesystem::remove_all(folder);
  }
  return sound ? 0 : 1;
}
