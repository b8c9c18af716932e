#pragma once
// The 3-byte wallet descriptor that every address, signature context and extended seed begins from.

#include <array>
#include <cstdint>
#include <string>

namespace vltr {

enum WalletType : std::uint8_t {
  SPHINCSPLUS_256S = 0,
  ML_DSA_87 = 1,
  InvalidWalletType = 255,
};

// The text form of a wallet type, used only inside error texts.
std::string wallet_type_text(std::uint8_t type);

struct Descriptor {
  std::array<std::uint8_t, 3> bytes{};

  // Wallet type ML-DSA-87 with both following bytes zero: the one descriptor this system accepts.
  bool IsValid() const { return bytes[0] == ML_DSA_87 && bytes[1] == 0 && bytes[2] == 0; }
  std::uint8_t type() const { return bytes[0]; }
};

inline Descriptor NewMLDSA87Descriptor() { return Descriptor{{ML_DSA_87, 0, 0}}; }

}  // namespace vltr
