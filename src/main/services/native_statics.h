#pragma once
// The state the commands, the update thread and the exit paths share for the whole process. The lock
// order is KEYSTORE_LOCK before COPIED_SECRET; no other code holds two of these locks at once.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "main/services/poisonable_lock.h"
#include "updater/service/update_record.h"

namespace vltr::shell {

struct KeystoreLockToken {};

struct NativeStatics {
  // Orders the writers of the keystore file and its backups.
  PoisonableLock<KeystoreLockToken> KEYSTORE_LOCK;
  // The keyed hash of the last text put on the clipboard as a secret.
  PoisonableLock<std::optional<std::uint64_t>> COPIED_SECRET;
  // The newer release the last successful update check found.
  PoisonableLock<std::optional<updater::UpdateRecord>> PENDING_UPDATE;
  // Set while an update install is under way.
  std::atomic<bool> UPDATE_BUSY{false};

  // KEYSTORE_LOCK while it is held on the way out (hold_keystore_lock_for_good).
  std::mutex keystore_hold_mutex;
  std::optional<PoisonableLock<KeystoreLockToken>::Guard> keystore_held_for_good;
};

// The one set the running program uses; tests make their own.
NativeStatics& program_statics();

using KeystoreGuard = PoisonableLock<KeystoreLockToken>::Guard;
using CopiedSecretGuard = PoisonableLock<std::optional<std::uint64_t>>::Guard;
using PendingUpdateGuard = PoisonableLock<std::optional<updater::UpdateRecord>>::Guard;

inline KeystoreGuard lock_keystore(NativeStatics& statics) {
  return statics.KEYSTORE_LOCK.take();
}
inline CopiedSecretGuard lock_copied_secret(NativeStatics& statics) {
  return statics.COPIED_SECRET.take();
}
inline PendingUpdateGuard lock_pending_update(NativeStatics& statics) {
  return statics.PENDING_UPDATE.take();
}

// Takes KEYSTORE_LOCK, poisoned or not, and keeps it, so that no keystore save or removal starts
// afterwards; one under way, even one waiting on its dialog, is waited for. Used on the way out of the
// process, before an update's installer starts. A second call while it is held does nothing.
void hold_keystore_lock_for_good(NativeStatics& statics);

// Gives KEYSTORE_LOCK back when hold_keystore_lock_for_good took it and the process is not ending after
// all (the installer did not start). Call on the thread that took it; nothing when it is not held.
void give_back_keystore_lock(NativeStatics& statics);

}  // namespace vltr::shell
