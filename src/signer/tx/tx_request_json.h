#pragma once
// A transaction request that arrives as JSON from the page side. The page side reads the request's
// properties by the module's argument rules and writes one JSON object with a member per property it read:
//   a JSON string   the value read as text: a page string as it is, or the descriptive text of another
//                   kind of value ("<number: 5>", "<boolean: true>", "<object>", ...)
//   null            the page's null
//   {"bigint":true} a page big integer (reading it as text fails with "bad type")
//   no member       undefined: a property that is missing or holds undefined
// Members of other names are ignored; of a repeated name the last counts. Any other JSON value for a
// field is a fault of the page side and gives an error text beginning "tx request: ". The JSON text's size
// is bounded by whoever parses it (the page-facing wrapper).

#include "base/result.h"
#include "signer/json/value.h"
#include "signer/tx/tx_request.h"

namespace vltr {

Result<TxRequest> TxRequestFromJson(const json::Value& request);

}  // namespace vltr
