#include "main/bridge/native_statics.h"

namespace vltr::shell {

NativeStatics& program_statics() {
  static NativeStatics statics;
  return statics;
}

void hold_keystore_lock_for_good(NativeStatics& statics) {
  // Taken once per process: the hook before an installer starts and the path after it may both ask.
  std::call_once(statics.keystore_held_once, [&] { statics.keystore_held_for_good.emplace(statics.KEYSTORE_LOCK); });
}

}  // namespace vltr::shell
