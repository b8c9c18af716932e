// Feeds the page side's transaction request, as JSON text, through the JSON reader, the request reader
// and both request readings (transfer and call). Besides not crashing: call data never exceeds its limit.

#include <cstddef>
#include <cstdint>

#include "signer/json/json.h"
#include "signer/testing/fuzz_input.h"
#include "signer/tx/tx_request.h"
#include "signer/tx/tx_request_json.h"

namespace {

// The held wallet's address; the seed requests name it as "from" so that call readings get past it.
vltr::Address held_address() {
  vltr::Address a;
  for (std::size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] = static_cast<std::uint8_t>(i);
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vltr::Result<vltr::json::Value> doc = vltr::json::parse(vltr::fuzzing::as_text(data, size));
  if (!doc.ok()) return 0;
  const vltr::Result<vltr::TxRequest> request = vltr::TxRequestFromJson(*doc);
  if (!request.ok()) return 0;
  (void)vltr::ReadTransferRequest(*request);
  static const vltr::Address held = held_address();
  const vltr::Result<vltr::TxParams> call = vltr::ReadCallRequest(*request, held);
  if (call.ok()) vltr::fuzzing::require(call->data.size() <= vltr::kMaxCallDataBytes, "call data stays in its limit");
  return 0;
}
