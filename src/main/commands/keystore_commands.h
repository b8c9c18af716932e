#pragma once
// The commands through which the page reads, stores, removes and exports the encrypted keystore. The
// native side never decrypts it: it checks its shape, names the wallet by its short address, asks before
// it replaces or removes a stored keystore, and keeps what it replaces or removes as a backup.

#include <optional>
#include <string>

#include "main/services/command_services.h"
#include "main/services/reply.h"

namespace vltr::shell {

// The stored keystore text, or null when none is stored. Runs on the main thread without the lock.
Reply ks_load(CommandServices& services);

// Stores json, asking first when another keystore is stored. Runs on a worker.
Reply ks_save(CommandServices& services, const std::string& json, const std::optional<std::string>& lang);

// Removes the stored keystore into a backup after asking: true when removed or none was stored, false
// when the user refused. Runs on a worker.
Reply ks_delete(CommandServices& services, const std::optional<std::string>& lang);

// Writes json to a file the user picks: true when written, false when the dialog was cancelled. Runs on
// a worker.
Reply save_backup(CommandServices& services, const std::string& json, const std::string& name);

}  // namespace vltr::shell
