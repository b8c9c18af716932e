/*
 * Replaces and clears the held wallet, with both paths wiping through Lock.
 */
#include "signer/api/held_wallet.h"

namespace vltr::api {

Address HeldWallet::setWallet(Wallet wallet) {
  // Allocated before Lock, so a throwing allocation leaves the old wallet held.
  auto installed = std::make_unique<Wallet>(std::move(wallet));
  Lock();
  wallet_ = std::move(installed);
  return wallet_->GetAddress();
}

void HeldWallet::Lock() {
  if (!wallet_) return;
  wallet_->Wipe();
  wallet_.reset();
}

}  // namespace vltr::api
