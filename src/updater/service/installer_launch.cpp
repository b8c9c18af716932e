#include "updater/service/installer_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vltr::updater {
namespace {

constexpr const char* kFolderPattern = "veltranoma-wallet-update-XXXXXX";
constexpr const char* kInstallerName = "veltranoma-wallet-installer";

std::string system_text(int code) {
  return std::strerror(code);
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return error(system_text(n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status write_file(const std::filesystem::path& path, std::string_view package) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return error(system_text(errno));
  Status written = write_all(fd, package);
  // The mode asked for at creation passes through the umask; the installer must be executable.
  if (written && ::fchmod(fd, 0700) != 0) written = error(system_text(errno));
  if (::close(fd) != 0 && written) written = error(system_text(errno));
  return written;
}

}  // namespace

Result<std::filesystem::path> write_installer(const std::filesystem::path& temp_root, std::string_view package) {
  std::string folder = (temp_root / kFolderPattern).string();
  if (::mkdtemp(folder.data()) == nullptr)
    return error("cannot make a folder for the installer: " + system_text(errno));
  const std::filesystem::path installer = std::filesystem::path(folder) / kInstallerName;
  if (Status written = write_file(installer, package); !written) {
    remove_installer(installer);
    return error("cannot write the installer: " + written.error());
  }
  return installer;
}

void remove_installer(const std::filesystem::path& installer) {
  std::error_code ignored;
  std::filesystem::remove(installer, ignored);
  std::filesystem::remove(installer.parent_path(), ignored);
}

Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& unset) {
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const auto named = [&](const std::string& name) {
      return variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=';
    };
    if (std::none_of(unset.begin(), unset.end(), named)) environment.push_back(*entry);
  }
  environment.push_back(nullptr);

  // Signals this process blocks or ignores stay with it; the installer starts with the defaults.
  sigset_t none;
  sigset_t every;
  sigemptyset(&none);
  sigfillset(&every);
  sigdelset(&every, SIGKILL);
  sigdelset(&every, SIGSTOP);
  posix_spawnattr_t attributes;
  if (const int code = posix_spawnattr_init(&attributes); code != 0)
    return error("cannot start the installer: " + system_text(code));
  int code = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (code == 0) code = posix_spawnattr_setsigmask(&attributes, &none);
  if (code == 0) code = posix_spawnattr_setsigdefault(&attributes, &every);
  pid_t pid = 0;
  if (code == 0) code = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  if (code != 0) return error("cannot start the installer: " + system_text(code));
  return {};
}

}  // namespace vltr::updater
