#include "main/services/native_statics.h"

namespace vltr::shell {

NativeStatics& program_statics() {
  // Never destroyed: the update thread is never joined and may still use it while the process ends.
  static NativeStatics& statics = *new NativeStatics;
  return statics;
}

void hold_keystore_lock_for_good(NativeStatics& statics) {
  const std::lock_guard<std::mutex> hold(statics.keystore_hold_mutex);
  if (!statics.keystore_held_for_good) statics.keystore_held_for_good.emplace(statics.KEYSTORE_LOCK.take());
}

void give_back_keystore_lock(NativeStatics& statics) {
  const std::lock_guard<std::mutex> hold(statics.keystore_hold_mutex);
  statics.keystore_held_for_good.reset();
}

}  // namespace vltr::shell
