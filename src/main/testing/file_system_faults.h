#pragma once
// Faults of the file system and sudden death, made with a seccomp filter in a child process: a file
// system that refuses hard links, and a kill as the process enters its n-th call that changes the names
// in a folder (link, rename, unlink). Killing at each such call in turn walks a piece of code through
// every state its folder can be left in, with no hook in the code itself.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace vltr::shell::testing {

namespace file_system_faults_detail {

#if defined(__x86_64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "file_system_faults.h knows the system calls of x86-64 and AArch64 only"
#endif

inline std::vector<long> link_calls() {
  return {
#ifdef __NR_link
      __NR_link,
#endif
      __NR_linkat};
}

inline std::vector<long> name_changing_calls() {
  std::vector<long> calls = link_calls();
  for (const long call : {
#ifdef __NR_rename
           static_cast<long>(__NR_rename),
#endif
#ifdef __NR_unlink
           static_cast<long>(__NR_unlink),
#endif
           static_cast<long>(__NR_renameat), static_cast<long>(__NR_renameat2), static_cast<long>(__NR_unlinkat)}) {
    calls.push_back(call);
  }
  return calls;
}

// A filter that answers the calls of `refused` with EPERM and hands those of `watched` to a listener.
inline std::vector<sock_filter> filter_for(const std::vector<long>& refused, const std::vector<long>& watched) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  const auto answer = [&](const std::vector<long>& calls, std::uint32_t action) {
    for (const long call : calls) {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }
  };
  answer(refused, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA));
  answer(watched, SECCOMP_RET_USER_NOTIF);
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return program;
}

// Installs the filter on this process; the listener's descriptor when watched is not empty, else -1.
inline int install(const std::vector<long>& refused, const std::vector<long>& watched) {
  std::vector<sock_filter> program = filter_for(refused, watched);
  const sock_fprog prog{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -2;
  const unsigned flags = watched.empty() ? 0 : SECCOMP_FILTER_FLAG_NEW_LISTENER;
  return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &prog));
}

inline bool send_descriptor(int channel, int descriptor) {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
  return ::sendmsg(channel, &message, 0) == 1;
}

inline int receive_descriptor(int channel) {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  if (::recvmsg(channel, &message, 0) != 1) return -1;
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
  int descriptor = -1;
  std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
  return descriptor;
}

}  // namespace file_system_faults_detail

// Makes this process see a file system without hard links: every link call fails with EPERM. For the
// child processes of tests and benchmarks; it cannot be undone.
inline bool refuse_hard_links() {
  return file_system_faults_detail::install(file_system_faults_detail::link_calls(), {}) == 0;
}

struct ChildRun {
  bool killed = false;   // killed as it entered the chosen call
  int name_changes = 0;  // name-changing calls it entered (the fatal one included)
  int exit_code = -1;    // when it ended by itself
};

// Runs body in a child process and kills it with SIGKILL as it enters its kill_at-th name-changing call
// (counting from 1; 0 never kills). With without_links the child's link calls fail with EPERM.
inline ChildRun run_killed_at(int kill_at, bool without_links, const std::function<int()>& body) {
  namespace detail = file_system_faults_detail;
  int channel[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) {  // kill(-1, …) below would reach every process of this user
    ::close(channel[0]);
    ::close(channel[1]);
    return {};
  }
  if (child == 0) {
    ::close(channel[0]);
    const int listener =
        detail::install(without_links ? detail::link_calls() : std::vector<long>{}, detail::name_changing_calls());
    if (listener < 0 || !detail::send_descriptor(channel[1], listener)) ::_exit(126);
    ::close(listener);
    ::close(channel[1]);
    ::_exit(body());
  }
  ::close(channel[1]);
  const int listener = detail::receive_descriptor(channel[0]);
  ::close(channel[0]);
  ChildRun run;
  while (listener >= 0) {
    pollfd ready{listener, POLLIN, 0};
    if (::poll(&ready, 1, -1) < 0 && errno == EINTR) continue;
    if ((ready.revents & POLLIN) == 0) break;  // the child has ended
    seccomp_notif notice{};
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &notice) != 0) continue;
    if (++run.name_changes == kill_at) {
      ::kill(child, SIGKILL);
      run.killed = true;
      break;
    }
    seccomp_notif_resp answer{};
    answer.id = notice.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
  }
  if (listener >= 0) ::close(listener);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace vltr::shell::testing
