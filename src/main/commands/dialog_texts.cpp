/*
 * Builds the title, message and two button labels of the replace and remove dialogs in the chosen
 * language. A caller turns the page's lang into a DialogLanguage, gets the label of the stored
 * wallet, and passes both to a dialog builder. The functions share no state and show nothing
 * themselves.
 */
#include "main/commands/dialog_texts.h"

#include <initializer_list>

#include "main/short_address.h"

namespace vltr::shell {

namespace {

// Appends the parts in order to a string of its own, so the views need to live only until the call
// returns.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace

DialogLanguage dialog_language(const std::optional<std::string>& lang) {
  // Tests lang for a value before it is dereferenced. The comparison is exact, so "VI" and "vi-VN"
  // give English.
  return lang && *lang == "vi" ? DialogLanguage::vietnamese : DialogLanguage::english;
}

ConfirmDialog replace_dialog(DialogLanguage language, std::string_view old_label, std::string_view new_label) {
  if (language == DialogLanguage::vietnamese) {
    return {"Thay ví trên máy này?",
            joined({"Máy này đang có ví ", old_label, ".\nLưu sẽ THAY bằng ví ", new_label,
                    ".\n\nChỉ đồng ý nếu chính bạn vừa tạo hoặc nhập ví. Tệp ví cũ vẫn được giữ lại trong thư mục dữ "
                    "liệu của ứng dụng."}),
            "Thay ví", "Hủy"};
  }
  return {"Replace the wallet on this computer?",
          joined({"This computer has wallet ", old_label, ".\nSaving will REPLACE it with wallet ", new_label,
                  ".\n\nOnly continue if you just created or imported a wallet yourself. The old wallet file is kept "
                  "in the app data folder."}),
          "Replace", "Cancel"};
}

// The label goes in as it is: an empty one leaves two spaces in a row in the message.
ConfirmDialog remove_dialog(DialogLanguage language, std::string_view label) {
  if (language == DialogLanguage::vietnamese) {
    return {"Xóa ví khỏi máy này?",
            joined({"Ví ", label, " sẽ bị gỡ khỏi ứng dụng. Chỉ làm khi bạn đã có cụm từ khôi phục hoặc tệp sao lưu."}),
            "Xóa ví", "Hủy"};
  }
  return {"Remove wallet from this computer?",
          joined({"Wallet ", label,
                  " will be removed from the app. Only do this if you have the recovery phrase or a backup file."}),
          "Remove", "Cancel"};
}

// Dereferences the check only when it succeeded; a failed one gives the note, and its error text
// is dropped.
std::string old_wallet_label_vi(const Result<std::string>& stored_check) {
  return stored_check ? short_address(*stored_check) : "(tệp ví hiện có không đọc được)";
}

// A readable wallet has the same label in both languages; only the note differs.
std::string old_wallet_label(DialogLanguage language, const Result<std::string>& stored_check) {
  if (language == DialogLanguage::vietnamese) return old_wallet_label_vi(stored_check);
  return stored_check ? short_address(*stored_check) : "(the existing wallet file cannot be read)";
}

}  // namespace vltr::shell
