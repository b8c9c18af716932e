// A small command-line face of the transaction layer, for the Node suite that checks signed transactions
// against independent implementations (an RLP decoder, Keccak-256 and ML-DSA-87 from npm).
//
//   tx_kat transfer|call <seed: 96 hex digits> <rnd: 64 hex digits> <request JSON>
//
// The wallet is made from the 48-byte seed; the signing randomness is the given 32 bytes, so a fixed
// request gives a fixed `raw`. The request is read as the module reads it (tx_request_json.h). Prints
// {"raw":"0x…","hash":"0x…"}, or "error: " and the error text with exit code 1.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "signer/crypto/random.h"
#include "signer/json/json.h"
#include "signer/tx/sign_request.h"
#include "signer/tx/tx_request_json.h"
#include "signer/wallet/wallet.h"

namespace {

using namespace vltr;

[[noreturn]] void usage_error(const std::string& text) {
  std::fprintf(stderr, "%s\nusage: tx_kat transfer|call <seed hex> <rnd hex> <request JSON>\n", text.c_str());
  std::exit(2);
}

Bytes hex_argument(const char* text, std::size_t size, const char* what) {
  Result<Bytes> bytes = decode_hex(text);
  if (!bytes || bytes->size() != size) usage_error(std::string("bad ") + what);
  return std::move(bytes).value();
}

// The signing randomness given on the command line, served in place of the random source.
Bytes g_fixed_rnd;

Status fixed_rnd(std::span<std::uint8_t> out) {
  if (out.size() != g_fixed_rnd.size()) return error("fixed rnd has the wrong length");
  std::copy(g_fixed_rnd.begin(), g_fixed_rnd.end(), out.begin());
  return {};
}

int run(int argc, char** argv) {
  if (argc != 5) usage_error("wrong number of arguments");
  const std::string_view command = argv[1];
  if (command != "transfer" && command != "call") usage_error("unknown command");

  Result<Wallet> wallet = NewWalletFromSeed(hex_argument(argv[2], kSeedSize, "seed"));
  if (!wallet) usage_error(wallet.error());
  g_fixed_rnd = hex_argument(argv[3], 32, "rnd");
  set_random_source_for_testing(fixed_rnd);

  Result<json::Value> json = json::parse(argv[4]);
  if (!json) usage_error(json.error());
  Result<TxRequest> request = TxRequestFromJson(json.value());
  if (!request) usage_error(request.error());

  Result<SignedTx> signed_tx =
      command == "transfer" ? SignTransfer(request.value(), wallet.value()) : SignCall(request.value(), wallet.value());
  if (!signed_tx) {
    std::printf("error: %s\n", signed_tx.error().c_str());
    return 1;
  }
  std::printf("{\"raw\":\"%s\",\"hash\":\"%s\"}\n", signed_tx->raw.c_str(), signed_tx->hash.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
