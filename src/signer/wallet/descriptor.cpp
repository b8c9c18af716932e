/*
 * Gives a wallet type byte a readable name; a value outside the enum keeps its number, so 7
 * becomes "UnknownWalletType(7)".
 */
#include "signer/wallet/descriptor.h"

namespace vltr {

std::string wallet_type_text(std::uint8_t type) {
  switch (type) {
    case SPHINCSPLUS_256S: return "SPHINCSPLUS_256S";
    case ML_DSA_87: return "ML_DSA_87";
    case InvalidWalletType: return "InvalidWalletType";
    default: return "UnknownWalletType(" + std::to_string(type) + ")";
  }
}

}  // namespace vltr
