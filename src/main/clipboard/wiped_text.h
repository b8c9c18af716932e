#pragma once
// A text holding a secret (the recovery phrase), overwritten with zeros when it goes.

#include <string>
#include <utility>

#include "base/wipe.h"

namespace vltr::shell {

struct WipedText {
  std::string text;

  WipedText() = default;
  explicit WipedText(std::string value) : text(std::move(value)) {}
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  ~WipedText() { wipe(text); }

  static void wipe(std::string& text) {
    text.resize(text.capacity());
    secure_wipe(text.data(), text.size());
    text.clear();
  }
};

}  // namespace vltr::shell
