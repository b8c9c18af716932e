#include "updater/service/installer_launch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>

namespace vltr::updater {
namespace {

constexpr const char* kFolderPattern = "veltranoma-wallet-update-XXXXXX";
constexpr const char* kInstallerName = "veltranoma-wallet-installer";

// A child that another thread of this process forked while the installer was being written holds the
// writable descriptor until that child starts its own program, and the system refuses to start a file
// open for writing ("Text file busy"): the start is tried again a few times, briefly.
constexpr int kBusyRetries = 5;
constexpr std::chrono::milliseconds kBusyPause{20};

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

// A read-only descriptor of the file that writer has open, reached through the open file itself rather
// than a name, which another may have replaced by now.
Result<OwnedFd> reopen_for_reading(int writer) {
  const std::string self = "/proc/self/fd/" + std::to_string(writer);
  OwnedFd reader(::open(self.c_str(), O_RDONLY | O_CLOEXEC));
  if (reader.get() < 0) return error(system_text(errno));
  return reader;
}

// The written file, open for reading only: a descriptor open for writing would keep it from starting.
Result<OwnedFd> write_file(const std::filesystem::path& path, std::string_view package) {
  OwnedFd writer(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
  if (writer.get() < 0) return error(system_text(errno));
  if (Status written = write_all(writer.get(), package); !written) return written.take_error();
  // The mode asked for at creation passes through the umask; the installer must be executable.
  if (::fchmod(writer.get(), 0700) != 0) return error(system_text(errno));
  Result<OwnedFd> reader = reopen_for_reading(writer.get());
  if (::close(writer.release()) != 0 && reader) return error(system_text(errno));
  return reader;
}

void remove_names(const std::filesystem::path& installer) {
  std::error_code ignored;
  std::filesystem::remove(installer, ignored);
  std::filesystem::remove(installer.parent_path(), ignored);
}

// Whether the file open at fd holds exactly bytes, read back from the file itself.
Status holds_exactly(int fd, std::string_view bytes) {
  const Status differs = error("the installer on disk is not the package that was verified");
  struct stat st {};
  if (::fstat(fd, &st) != 0) return error(system_text(errno));
  if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != bytes.size()) return differs;
  std::array<char, 64 * 1024> chunk;
  for (std::size_t offset = 0; offset < bytes.size();) {
    const ssize_t n =
        ::pread(fd, chunk.data(), std::min(chunk.size(), bytes.size() - offset), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error(system_text(errno));
    if (n == 0 || std::memcmp(chunk.data(), bytes.data() + offset, static_cast<std::size_t>(n)) != 0) return differs;
    offset += static_cast<std::size_t>(n);
  }
  return {};
}

// The descriptor a /proc/self/fd entry names, or -1 for "." and "..".
int descriptor_named(const char* name) {
  if (*name < '0' || *name > '9') return -1;
  int fd = 0;
  for (; *name >= '0' && *name <= '9'; ++name) fd = fd * 10 + (*name - '0');
  return fd;
}

// Marks each descriptor from 3 up that /proc/self/fd lists close-on-exec, one by one; 0, or -1 with
// errno set. The listing rather than a count up to a limit on descriptors: one opened before the limit
// was lowered stays open above it, and a hard limit may be a billion calls away. Read into a buffer on
// the stack: nothing here may allocate.
int mark_listed_close_on_exec() {
  const int listing = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return -1;
  alignas(dirent64) char entries[4096];
  int code = 0;
  for (ssize_t got; code == 0 && (got = ::getdents64(listing, entries, sizeof entries)) != 0;) {
    if (got < 0) code = errno;
    for (ssize_t at = 0; code == 0 && at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const int fd = descriptor_named(entry->d_name);
      if (fd >= 3 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) code = errno;
    }
  }
  ::close(listing);
  errno = code;
  return code == 0 ? 0 : -1;
}

// Marks every descriptor from 3 up close-on-exec; 0, or -1 with errno set. close_range does it in one
// call; Linux 5.9 and 5.10 refuse its flag (EINVAL), and earlier kernels lack the call (ENOSYS).
int mark_close_on_exec_from_3() {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return mark_listed_close_on_exec();
}

// The child between its fork and the installer's start: only calls that are safe after a fork of a
// process with other threads, on what the parent prepared. Signals this process blocks, ignores or
// handles stay with it; the installer starts with the defaults, in a session of its own, and every
// descriptor from 3 up (the installer's own among them) closes as it starts. A failure's code goes back
// through report.
[[noreturn]] void become_installer(int installer, char* const argv[], char* const envp[], int report) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &default_action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  int code = 0;
  if (::setsid() < 0 || mark_close_on_exec_from_3() != 0 || ::sigprocmask(SIG_SETMASK, &none, nullptr) != 0) {
    code = errno;
  } else {
    ::execveat(installer, "", argv, envp, AT_EMPTY_PATH);
    code = errno;
  }
  (void)!::write(report, &code, sizeof code);
  ::_exit(127);
}

// 0 once the installer runs (the report pipe closed as it started), or the code of the failure.
int spawn_installer(int installer, char* const argv[], char* const envp[]) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  sigset_t every;
  sigset_t previous;
  sigfillset(&every);
  ::pthread_sigmask(SIG_SETMASK, &every, &previous);  // no handler of this process runs in the child
  const pid_t child = ::_Fork();
  if (child == 0) become_installer(installer, argv, envp, report[1]);
  const int fork_failure = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return fork_failure;
  }
  int code = 0;
  ssize_t got = 0;
  do got = ::read(report[0], &code, sizeof code);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == 0) return 0;
  ::waitpid(child, nullptr, 0);
  return got == static_cast<ssize_t>(sizeof code) ? code : EIO;
}

}  // namespace

Status check_temp_root(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return error("cannot make a folder for the installer: " + folder.string() + ": " + system_text(errno));
  const bool trusted_owner = st.st_uid == ::geteuid() || st.st_uid == 0;
  const bool others_may_write = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (!trusted_owner || (others_may_write && (st.st_mode & S_ISVTX) == 0))
    return error("the temporary folder " + folder.string() +
                 " lets other users rename what is made in it (it needs the sticky bit, or a folder of your own as "
                 "TMPDIR)");
  return {};
}

Result<WrittenInstaller> write_installer(const std::filesystem::path& temp_root, std::string_view package) {
  std::string folder = (temp_root / kFolderPattern).string();
  if (::mkdtemp(folder.data()) == nullptr)
    return error("cannot make a folder for the installer: " + system_text(errno));
  std::filesystem::path installer = std::filesystem::path(folder) / kInstallerName;
  auto reader = write_file(installer, package);
  if (!reader) {
    remove_names(installer);
    return error("cannot write the installer: " + reader.error());
  }
  return WrittenInstaller(std::move(installer), std::move(*reader));
}

void remove_installer(const WrittenInstaller& installer) {
  remove_names(installer.path());
}

Status check_unchanged(const WrittenInstaller& installer, std::string_view verified) {
  if (Status same = holds_exactly(installer.descriptor(), verified); !same)
    return error("cannot start the installer: " + same.error());
  return {};
}

Status start_detached(const WrittenInstaller& installer, const std::vector<std::string>& args,
                      const std::vector<std::string>& unset) {
  std::vector<std::string> words = {installer.path().string()};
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

  int code = spawn_installer(installer.descriptor(), argv.data(), environment.data());
  for (int retry = 0; code == ETXTBSY && retry < kBusyRetries; ++retry) {
    std::this_thread::sleep_for(kBusyPause);
    code = spawn_installer(installer.descriptor(), argv.data(), environment.data());
  }
  if (code != 0) return error("cannot start the installer: " + system_text(code));
  return {};
}

}  // namespace vltr::updater
