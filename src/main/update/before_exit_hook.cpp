/*
 * Takes the lock before the other steps and drops the clearing's result, so that a failure
 * reported there does not stop the clean-up.
 */
#include "main/update/before_exit_hook.h"

#include "main/clipboard/copied_secret.h"
#include "main/services/command_services.h"

namespace vltr::updater {

void before_exit_hook(const shell::AppHandle& app) {
  shell::CommandServices& services = app->command_services();
  shell::hold_keystore_lock_for_good(services.statics);
  (void)shell::clear_copied_secret(services.clipboard, services.main_thread, services.statics);
  app->clean_up_before_exit();
}

}  // namespace vltr::updater
