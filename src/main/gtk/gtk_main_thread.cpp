#include "main/gtk/gtk_main_thread.h"

#include <glib.h>

#include <memory>

namespace vltr::shell {

namespace {

struct QueuedJob {
  std::function<void()> job;
};

}  // namespace

GtkMainThread::GtkMainThread() : main_id_(std::this_thread::get_id()) {}

int GtkMainThread::run_job(void* queued) {
  static_cast<QueuedJob*>(queued)->job();
  return G_SOURCE_REMOVE;
}

void GtkMainThread::post(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (stopped_) return;
  }
  auto* queued = new QueuedJob{[this, job = std::move(job)] {
    // stop() runs on this same thread, so a job that sees the flag clear runs to its end before it.
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      if (stopped_) return;
    }
    job();
  }};
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &GtkMainThread::run_job, queued,
                             [](void* done) { delete static_cast<QueuedJob*>(done); });
}

bool GtkMainThread::run_and_wait(std::function<void()> job) {
  if (std::this_thread::get_id() == main_id_) {
    job();
    return true;
  }
  // The job refers to the waiting worker's own variables; it is run only while that worker still waits
  // (the worker leaves early only through stop(), after which no job runs).
  auto done = std::make_shared<bool>(false);
  post([this, &job, done] {
    job();
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      *done = true;
    }
    finished_.notify_all();
  });
  std::unique_lock<std::mutex> hold(mutex_);
  finished_.wait(hold, [&] { return *done || stopped_; });
  return *done;
}

void GtkMainThread::stop() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopped_ = true;
  }
  finished_.notify_all();
}

}  // namespace vltr::shell
