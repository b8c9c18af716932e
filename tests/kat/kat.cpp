// A small command-line face of the key layer, built natively and for wasm32-wasi, so that one Node suite
// can hold both builds against each other and against independent implementations.
//
//   kat wallet <seed: 96 hex digits>             key seed, public key, secret key and address as JSON
//   kat sign <seed> <message hex> [rnd hex]      a signature under the wallet's signing context; with rnd
//                                                the signing randomness is those 32 bytes
//   kat verify <pk hex> <context hex> <message hex> <signature hex>
//   kat keccak256 <hex>    kat sha256 <hex>    kat shake256 <output bytes> <hex>
//   kat argon2id <t> <m KiB> <p> <output bytes> <password hex> <salt hex>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "signer/crypto/argon2id.h"
#include "signer/crypto/keccak256.h"
#include "signer/crypto/random.h"
#include "signer/crypto/sha256.h"
#include "signer/crypto/shake256.h"
#include "signer/wallet/wallet.h"

namespace {

using namespace vltr;

Bytes hex_argument(const char* text) {
  Result<Bytes> bytes = decode_hex(text);
  if (!bytes) {
    std::fprintf(stderr, "bad hex argument: %s\n", bytes.error().c_str());
    std::exit(2);
  }
  return std::move(bytes).value();
}

Wallet wallet_argument(const char* seed_hex) {
  Result<Wallet> wallet = NewWalletFromSeed(hex_argument(seed_hex));
  if (!wallet) {
    std::fprintf(stderr, "%s\n", wallet.error().c_str());
    std::exit(1);
  }
  return std::move(wallet).value();
}

// The signing randomness the sign command was given, served in place of the random source.
Bytes g_fixed_rnd;

Status fixed_rnd(std::span<std::uint8_t> out) {
  if (out.size() != g_fixed_rnd.size()) return error("fixed rnd has the wrong length");
  std::copy(g_fixed_rnd.begin(), g_fixed_rnd.end(), out.begin());
  return {};
}

int print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  return 0;
}

int run(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "wallet" && argc == 3) {
    const Wallet wallet = wallet_argument(argv[2]);
    return print("{\"keySeed\":\"" + to_hex(wallet.key()->key_seed()) + "\",\"publicKey\":\"" + to_hex(wallet.GetPK()) +
                 "\",\"secretKey\":\"" + to_hex(wallet.key()->secret_key()) + "\",\"address\":\"" +
                 wallet.GetAddress().String() + "\"}");
  }
  if (command == "sign" && (argc == 4 || argc == 5)) {
    if (argc == 5) {
      g_fixed_rnd = hex_argument(argv[4]);
      set_random_source_for_testing(fixed_rnd);
    }
    Result<mldsa87::Signature> signature = wallet_argument(argv[2]).Sign(hex_argument(argv[3]));
    if (!signature) return print("error: " + signature.error()), 1;
    return print(to_hex(signature.value()));
  }
  if (command == "verify" && argc == 6) {
    const bool valid = mldsa87::verify(hex_argument(argv[2]), hex_argument(argv[3]), hex_argument(argv[4]),
                                       hex_argument(argv[5]));
    return print(valid ? "true" : "false");
  }
  if (command == "keccak256" && argc == 3) return print(to_hex(keccak256(hex_argument(argv[2]))));
  if (command == "sha256" && argc == 3) return print(to_hex(sha256(hex_argument(argv[2]))));
  if (command == "shake256" && argc == 4) {
    Bytes out(std::strtoul(argv[2], nullptr, 10));
    shake256(out, hex_argument(argv[3]));
    return print(to_hex(out));
  }
  if (command == "argon2id" && argc == 8) {
    const auto number = [](const char* text) { return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)); };
    Bytes out(number(argv[5]));
    const Status status = argon2id(out, hex_argument(argv[6]), hex_argument(argv[7]),
                                   {number(argv[2]), number(argv[3]), number(argv[4])});
    if (!status) return print("error: " + status.error()), 1;
    return print(to_hex(out));
  }
  std::fprintf(stderr, "usage: kat wallet|sign|verify|keccak256|sha256|shake256|argon2id ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
