/*
 * Checks from inside the job which thread and stack it got, and that a refused size leaves the job
 * unrun.
 */
#include "main/app/big_stack_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace vltr::shell {
namespace {

TEST(BigStackThread, RunsTheJobOnItsOwnThreadWithTheStackAskedFor) {
  std::size_t stack = 0;
  std::thread::id ran_on;
  ASSERT_TRUE(run_on_thread_with_stack(MANIFEST_THREAD_STACK, [&] {
                ran_on = std::this_thread::get_id();
                pthread_attr_t attr;
                // A failed assertion here leaves only the job; stack then stays 0 and the size
                // check below fails too.
                ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
                pthread_attr_getstacksize(&attr, &stack);
                pthread_attr_destroy(&attr);
              }).ok());
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(BigStackThread, AnImpossibleStackIsAnErrorAndTheJobDoesNotRun) {
  bool ran = false;
  // One byte is below the system's minimum stack size, so the attribute call refuses it.
  const Status status = run_on_thread_with_stack(1, [&] { ran = true; });
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error().find("os error"), std::string::npos) << status.error();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace vltr::shell
