#include "main/gtk/gtk_command_services.h"

#include <chrono>

#include "main/gtk/gtk_clipboard.h"
#include "main/gtk/gtk_dialogs.h"
#include "main/gtk/gtk_main_thread.h"
#include "main/gtk/lean_web_view.h"
#include "main/services/worker_pool.h"
#include "main/store/keystore_folder.h"
#include "updater/service/curl_http_client.h"
#include "updater/service/https_update_service.h"

namespace vltr::shell {

namespace {

// Enough for a dialog or two to wait while the other commands go on.
constexpr std::size_t kWorkers = 4;

std::chrono::nanoseconds wall_clock() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
}

}  // namespace

struct GtkCommandServices::Parts {
  Parts(std::string dialog_title, std::function<GtkWindow*()> parent_window)
      : dialogs(main_thread, std::move(dialog_title), std::move(parent_window)),
        services{program_statics(),
                 [] { return keystore_dir(); },
                 dialogs,
                 clipboard,
                 main_thread,
                 workers,
                 &wall_clock,
                 &updates} {}

  GtkMainThread main_thread;
  GtkDialogs dialogs;
  GtkClipboardAccess clipboard;
  updater::CurlHttpClient https;
  updater::HttpsUpdateService updates{https, updater::process_surroundings(lean_environment_set_here())};
  // Declared after what its tasks use and before the services that refer to it; since its tasks use
  // those services too, it is stopped before any member goes (see stop()).
  WorkerPool workers{kWorkers};
  CommandServices services;
};

GtkCommandServices::GtkCommandServices(std::string dialog_title, std::function<GtkWindow*()> parent_window)
    : parts_(std::make_unique<Parts>(std::move(dialog_title), std::move(parent_window))) {}

GtkCommandServices::~GtkCommandServices() {
  stop();
}

CommandServices& GtkCommandServices::services() {
  return parts_->services;
}

void GtkCommandServices::begin_exit() {
  parts_->updates.abandon_installs();
}

void GtkCommandServices::stop() {
  // An install must not hold the exit up for its download, nor start its installer after all.
  begin_exit();
  // Workers waiting for the main thread must be let go before they are joined.
  parts_->main_thread.stop();
  parts_->workers.stop();
}

}  // namespace vltr::shell
