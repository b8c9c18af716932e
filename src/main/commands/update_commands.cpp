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
  std::optional<UpdateRecord> record;
  {
    PendingUpdateGuard pending = lock_pending_update(services.statics);
    if (pending.poisoned()) return Reply::failure(POISONED_LOCK_TEXT);
    if (!pending->has_value()) return Reply::failure("E_NO_UPDATE");
    record = **pending;
  }
  if (services.statics.UPDATE_BUSY.exchange(true)) return Reply::failure("E_UPDATE_BUSY");
  const std::string failure =
      services.update_installer != nullptr ? services.update_installer->install(*record) : "no update service";
  services.statics.UPDATE_BUSY.exchange(false);
  return Reply::failure("E_UPDATE_FAILED: " + failure);
}

}  // namespace vltr::shell
