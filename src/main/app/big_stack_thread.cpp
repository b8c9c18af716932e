/*
 * Starts a POSIX thread with the wanted stack size and joins it before returning. Because the
 * caller waits, the job is passed by address and need not be copied.
 */
#include "main/app/big_stack_thread.h"

#include <pthread.h>

#include <cstring>
#include <string>

namespace vltr::shell {
namespace {

void* run_job(void* job) {
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

Status system_error(int code) {
  return error(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
}

}  // namespace

Status run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& job) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return system_error(rc);
  // A refused size skips the creation, but the attributes are destroyed on both paths before the
  // code is reported.
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, run_job, const_cast<std::function<void()>*>(&job));
  pthread_attr_destroy(&attr);
  if (rc != 0) return system_error(rc);
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace vltr::shell
