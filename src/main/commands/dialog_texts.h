#pragma once
// The confirmation dialogs of the keystore commands, in English and Vietnamese.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "main/platform/dialogs.h"

namespace vltr::shell {

enum class DialogLanguage { english, vietnamese };

// Exactly "vi" selects Vietnamese; anything else, and no lang, English.
DialogLanguage dialog_language(const std::optional<std::string>& lang);

// Asks before a stored keystore is replaced by one of the wallet labelled new_label.
ConfirmDialog replace_dialog(DialogLanguage language, std::string_view old_label, std::string_view new_label);

// Asks before the stored keystore of the wallet labelled label is removed.
ConfirmDialog remove_dialog(DialogLanguage language, std::string_view label);

// The stored wallet's label in the replace dialog, from the acceptance check of the stored text: its
// short address, or a note that the stored file cannot be read.
std::string old_wallet_label(DialogLanguage language, const Result<std::string>& stored_check);
std::string old_wallet_label_vi(const Result<std::string>& stored_check);

}  // namespace vltr::shell
