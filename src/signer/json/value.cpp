/*
 * Searches an object's members from the back, so the first match met is the latest duplicate.
 */
#include "signer/json/value.h"

namespace vltr::json {

const Value* Value::last_member(std::string_view name) const {
  if (kind != Kind::object) return nullptr;
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

}  // namespace vltr::json
