#pragma once
// The one wallet the module holds between calls. A wallet that is replaced or locked away is wiped
// first: its seed, secret key and key seed become zeros before the object is released.

#include <memory>

#include "signer/wallet/wallet.h"

namespace vltr::api {

class HeldWallet {
 public:
  HeldWallet() = default;
  HeldWallet(const HeldWallet&) = delete;
  HeldWallet& operator=(const HeldWallet&) = delete;
  ~HeldWallet() { Lock(); }

  // Install: wipes the wallet held so far and holds `wallet` instead; gives the new wallet's address.
  Address setWallet(Wallet wallet);
  // Wipes and releases the held wallet; nothing to do when none is held.
  void Lock();
  // The held wallet, or nullptr.
  const Wallet* get() const { return wallet_.get(); }

 private:
  std::unique_ptr<Wallet> wallet_;
};

}  // namespace vltr::api
