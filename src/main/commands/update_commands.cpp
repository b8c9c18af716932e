#include "main/commands/update_commands.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace vltr::shell {

Reply update_available(NativeStatics& statics) {
  PendingUpdateGuard pending = lock_pending_update(statics);
  if (pending.poisoned() || !pending->has_value()) return Reply::value("null");
  return Reply::value(nlohmann::json((*pending)->version).dump());
}

Reply update_install(CommandServices& services) {
  std::optional<updater::UpdateRecord> record;
  {
    PendingUpdateGuard pending = lock_pending_update(services.statics);
    if (pending.poisoned()) return Reply::failure(POISONED_LOCK_TEXT);
    if (!pending->has_value()) return Reply::failure("E_NO_UPDATE");
    record = **pending;
  }
  if (services.statics.UPDATE_BUSY.exchange(true)) return Reply::failure("E_UPDATE_BUSY");
  const std::string failure =
      services.update_service != nullptr ? services.update_service->install(*record) : "no update service";
  // The installer did not start. If the before-exit hook had already taken the keystore lock for good,
  // later saves and removals would wait for it forever: the program goes on, so the lock goes back.
  give_back_keystore_lock(services.statics);
  services.statics.UPDATE_BUSY.exchange(false);
  return Reply::failure("E_UPDATE_FAILED: " + failure);
}

}  // namespace vltr::shell
