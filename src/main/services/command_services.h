#pragma once
// Everything the commands reach outside their own arguments. The program builds one set at start-up
// (see gtk/gtk_command_services.h); tests build theirs from fakes.

#include <chrono>
#include <filesystem>
#include <functional>

#include "base/result.h"
#include "main/platform/clipboard.h"
#include "main/platform/dialogs.h"
#include "main/platform/main_thread.h"
#include "main/services/native_statics.h"
#include "main/services/task_runner.h"
#include "updater/service/update_service.h"

namespace vltr::shell {

struct CommandServices {
  NativeStatics& statics;
  // The keystore folder, created if missing; see store/keystore_folder.h.
  std::function<Result<std::filesystem::path>()> keystore_dir;
  Dialogs& dialogs;
  Clipboard& clipboard;
  MainThread& main_thread;
  TaskRunner& tasks;
  // Wall-clock time since 1970-01-01 00:00:00 UTC (negative before it), for backup and temporary names.
  std::function<std::chrono::nanoseconds()> now;
  // Checks for and installs updates; none in tests that do not need one.
  updater::UpdateService* update_service = nullptr;
};

}  // namespace vltr::shell
