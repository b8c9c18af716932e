/* Runs a command as it runs on an older kernel, whose close_range is refused through a seccomp filter that
   the command and every program it starts inherit:
     refuse-close-range no-cloexec-flag COMMAND [ARG...]  as on 5.9 and 5.10: CLOSE_RANGE_CLOEXEC is refused
                                                          with EINVAL, the call without it works
     refuse-close-range no-close-range COMMAND [ARG...]   as before 5.9: the call is refused with ENOSYS
   Before it starts the command it checks that the refusal holds, so that a filter that does nothing cannot
   let a test pass. Exit code 2 on wrong use or a failed setup. */

#include <errno.h>
#include <linux/audit.h>
#include <linux/close_range.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__)
#define NATIVE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define NATIVE_ARCH AUDIT_ARCH_AARCH64
#else
#error "no seccomp architecture known for this target"
#endif

/* The flags argument's low word (both targets are little-endian; the flags are an unsigned int). */
#define FLAGS_ARGUMENT offsetof(struct seccomp_data, args[2])

static int install_filter(int only_with_cloexec, int refusal) {
  /* Which close_range calls are refused: those with the flag, or every one. */
  const struct sock_filter refused_when =
      only_with_cloexec ? (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLOSE_RANGE_CLOEXEC, 1, 0)
                        : (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JA | BPF_K, 1, 0, 0);
  struct sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCH, 0, 4),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 2),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, FLAGS_ARGUMENT),
      refused_when,
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (refusal & SECCOMP_RET_DATA)),
  };
  const struct sock_fprog filter = {sizeof program / sizeof program[0], program};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  return (int)syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter);
}

/* The errno of close_range on a descriptor that is never open (0 when the call succeeds). */
static int close_range_error(unsigned flags) {
  return syscall(__NR_close_range, ~0U, ~0U, flags) == 0 ? 0 : errno;
}

int main(int argc, char** argv) {
  if (argc < 3 || (strcmp(argv[1], "no-cloexec-flag") != 0 && strcmp(argv[1], "no-close-range") != 0)) {
    fprintf(stderr, "usage: %s no-cloexec-flag|no-close-range COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const int only_with_cloexec = strcmp(argv[1], "no-cloexec-flag") == 0;
  const int refusal = only_with_cloexec ? EINVAL : ENOSYS;
  if (install_filter(only_with_cloexec, refusal) != 0) {
    perror("refuse-close-range: cannot install the seccomp filter");
    return 2;
  }
  const int without_flag = only_with_cloexec ? 0 : ENOSYS;
  if (close_range_error(CLOSE_RANGE_CLOEXEC) != refusal || close_range_error(0) != without_flag) {
    fprintf(stderr, "refuse-close-range: the filter does not refuse close_range as asked\n");
    return 2;
  }
  execvp(argv[2], argv + 2);
  perror("refuse-close-range: cannot start the command");
  return 2;
}
