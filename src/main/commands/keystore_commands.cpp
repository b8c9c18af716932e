/*
 * Carries out the page's four keystore requests and turns each outcome into a Reply. Texts pass
 * check_keystore_json before they are written or handed to the page. Saving and removing then take
 * the keystore lock, read the stored file, ask the user where needed and change the file last, so
 * a refusal or an early error leaves it as it was. Exporting works on the text it is given and
 * does not touch the stored keystore.
 */
#include "main/commands/keystore_commands.h"

#include <nlohmann/json.hpp>

#include "main/commands/backup_name.h"
#include "main/commands/dialog_texts.h"
#include "main/keystore_check.h"
#include "main/short_address.h"
#include "main/store/atomic_write.h"
#include "main/store/file_read.h"
#include "main/store/keystore_backup.h"
#include "main/store/keystore_folder.h"
#include "main/store/ks_io_error.h"
#include "main/store/stale_temporaries.h"

namespace vltr::shell {

namespace {

// A successful reply carries JSON text, so this is the JSON value null and not a string.
const Reply kNull = Reply::value("null");

Reply poisoned_keystore_lock() {
  return Reply::failure(std::string("E_KS_IO: ") + POISONED_LOCK_TEXT);
}

Reply boolean(bool value) {
  return Reply::value(value ? "true" : "false");
}

// The reply of a save that succeeded, once the temporary files of earlier saves that were killed are gone.
Reply saved(CommandServices& services, const std::filesystem::path& keystore) {
  // Runs after the new keystore is in place, still under the caller's lock, and its outcome does
  // not alter the reply.
  remove_stale_temporaries(keystore.parent_path(), KEYSTORE_FILE_NAME, services.now());
  return kNull;
}

}  // namespace

Reply ks_load(CommandServices& services) {
  const Result<std::filesystem::path> path = keystore_path(services.keystore_dir());
  if (!path) return Reply::failure(path.error());
  const Result<std::optional<std::string>> stored = read_file_if_exists(*path, MAX_KEYSTORE_BYTES);
  if (!stored) return Reply::failure(stored.error());
  if (!stored->has_value()) return kNull;
  // The address in the check is not needed here; a stored text that fails is reported and not
  // passed on.
  const Result<std::string> check = check_keystore_json(**stored);
  if (!check) return Reply::failure(check.error());
  // dump() quotes the text as one JSON string, so the page receives the stored text itself and not
  // a parsed object: {"a":1} goes out as "{\"a\":1}".
  return Reply::value(nlohmann::json(**stored).dump());
}

Reply ks_save(CommandServices& services, const std::string& json, const std::optional<std::string>& lang) {
  const Result<std::string> fresh = check_keystore_json(json);
  if (!fresh) return Reply::failure(fresh.error());
  const Result<std::filesystem::path> path = keystore_path(services.keystore_dir());
  if (!path) return Reply::failure(path.error());

  // Held until the function returns, also while the dialog is open, so no other save or removal
  // can change the file between the comparison and the write.
  KeystoreGuard guard = lock_keystore(services.statics);
  if (guard.poisoned()) return poisoned_keystore_lock();
  const Result<std::optional<std::string>> stored = read_file_if_exists(*path, MAX_KEYSTORE_BYTES);
  if (!stored) return Reply::failure(stored.error());

  // Only the very same bytes count as the same keystore: the same wallet under a new password differs.
  if (!stored->has_value() || **stored == json) {
    if (const std::error_code failure = write_file_atomic(*path, json, services.now())) {
      return Reply::failure(ks_io_error(failure));
    }
    return saved(services, *path);
  }
  const DialogLanguage language = dialog_language(lang);
  // A stored text that fails its check does not stop the save; it only changes the label the user
  // sees.
  const std::string old_label = old_wallet_label(language, check_keystore_json(**stored));
  if (!services.dialogs.confirm_dialog(replace_dialog(language, old_label, short_address(*fresh)))) {
    return Reply::failure("E_CANCELLED");
  }
  // "old" becomes part of the backup's name, as "removed" does in ks_delete.
  const Status replaced = replace_keeping_backup(*path, json, "old", services.now());
  if (!replaced) return Reply::failure(replaced.error());
  return saved(services, *path);
}

Reply ks_delete(CommandServices& services, const std::optional<std::string>& lang) {
  const Result<std::filesystem::path> path = keystore_path(services.keystore_dir());
  if (!path) return Reply::failure(path.error());

  KeystoreGuard guard = lock_keystore(services.statics);
  if (guard.poisoned()) return poisoned_keystore_lock();
  const Result<std::optional<std::string>> stored = read_file_if_exists(*path, MAX_KEYSTORE_BYTES);
  if (!stored) return Reply::failure(stored.error());
  // Nothing to remove counts as done, without a question.
  if (!stored->has_value()) return boolean(true);

  const Result<std::string> check = check_keystore_json(**stored);
  // An unreadable keystore can still be removed, under an empty label.
  const std::string label = check ? short_address(*check) : std::string();
  if (!services.dialogs.confirm_dialog(remove_dialog(dialog_language(lang), label))) return boolean(false);
  const Status removed = backup_keystore(*path, "removed", services.now());
  if (!removed) return Reply::failure(removed.error());
  return boolean(true);
}

// Takes no lock, since it neither reads nor writes the stored keystore.
Reply save_backup(CommandServices& services, const std::string& json, const std::string& name) {
  const Result<std::string> check = check_keystore_json(json);
  if (!check) return Reply::failure(check.error());

  // Three outcomes: an error when the dialog fails, an empty optional when the user cancels, or
  // the chosen path.
  const Result<std::optional<std::filesystem::path>> chosen =
      services.dialogs.choose_save_path({suggested_backup_name(name), "Keystore (JSON)", {"json"}});
  if (!chosen) return Reply::failure("E_KS_IO: " + chosen.error());
  if (!chosen->has_value()) return boolean(false);

  // Only ever a whole new file: rewriting the chosen file in place (where its folder refuses new files)
  // would leave a broken file where a good backup stood whenever the write stopped short, a full disk say.
  if (const std::error_code failure = write_file_atomic(**chosen, json, services.now())) {
    return Reply::failure(ks_io_error(failure));
  }
  return boolean(true);
}

}  // namespace vltr::shell
