/*
 * Builds the descriptions of methods, events and errors from their parsed parts and finds a method
 * by the first bytes of call data. Each builder derives a readable declaration and a canonical
 * signature, then hashes the signature with Keccak-256 to get the ID. The texts are made before
 * the names and argument lists are moved into the result, and that order must stay.
 */
#include <algorithm>

#include "signer/abi/abi.h"
#include "signer/crypto/keccak256.h"

namespace vltr::abi {
namespace {

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// Only types enter the signature, with no spaces or argument names, as in
// "transfer(address,uint256)". A stray character would change the hash and thus the ID.
std::string signature(std::string_view raw_name, const Arguments& inputs) {
  std::vector<std::string> types;
  for (const Argument& a : inputs.items) types.push_back(a.Type.String());
  return std::string(raw_name) + "(" + join(types, ",") + ")";
}

Bytes hash_of(std::string_view sig) {
  const Keccak256Digest d = keccak256(as_bytes(sig));
  return Bytes(d.begin(), d.end());
}

// Events and errors name their unnamed inputs by position.
std::vector<std::string> named_input_texts(Arguments& inputs) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < inputs.items.size(); ++i) {
    Argument& a = inputs.items[i];
    // The name is written back into the caller's list, so it also ends up in the finished event or
    // error. The index counts all inputs: an unnamed one after a named one becomes arg1.
    if (a.Name.empty()) a.Name = "arg" + std::to_string(i);
    texts.push_back(a.Type.String() + (a.Indexed ? " indexed " : " ") + a.Name);
  }
  return texts;
}

}  // namespace

Method NewMethod(std::string name, std::string raw_name, FunctionType type, std::string mutability, Arguments inputs,
                 Arguments outputs) {
  std::vector<std::string> input_texts;
  for (const Argument& a : inputs.items) input_texts.push_back(a.Type.String() + " " + a.Name);
  std::vector<std::string> output_texts;
  for (const Argument& a : outputs.items) {
    output_texts.push_back(a.Name.empty() ? a.Type.String() : a.Type.String() + " " + a.Name);
  }
  Method m;
  // Fallback, receive and constructor keep an empty Sig and ID, so MethodById passes over them.
  if (type == FunctionType::Function) {
    m.Sig = signature(raw_name, inputs);
    m.ID = hash_of(m.Sig);
    // A method is selected by the first four bytes of the hash, whereas events and errors keep the
    // whole digest.
    m.ID.resize(4);
  }
  std::string identity;
  switch (type) {
    case FunctionType::Function: identity = "function " + raw_name; break;
    case FunctionType::Fallback: identity = "fallback"; break;
    case FunctionType::Receive: identity = "receive"; break;
    case FunctionType::Constructor: identity = "constructor"; break;
  }
  // The default mutability is left out of the text, while "view" appears between the inputs and
  // "returns".
  const std::string mut = mutability.empty() || mutability == "nonpayable" ? "" : " " + mutability;
  m.str = identity + "(" + join(input_texts, ", ") + ")" + mut + " returns(" + join(output_texts, ", ") + ")";
  m.Name = std::move(name);
  m.RawName = std::move(raw_name);
  m.Type = type;
  m.StateMutability = std::move(mutability);
  m.Inputs = std::move(inputs);
  m.Outputs = std::move(outputs);
  return m;
}

Event NewEvent(std::string name, std::string raw_name, bool anonymous, Arguments inputs) {
  Event e;
  // Must run before the inputs are moved, since it fills in their names. The signature is
  // unaffected, because it uses types alone.
  e.str = "event " + raw_name + "(" + join(named_input_texts(inputs), ", ") + ")";
  e.Sig = signature(raw_name, inputs);
  e.ID = hash_of(e.Sig);
  e.Name = std::move(name);
  e.RawName = std::move(raw_name);
  e.Anonymous = anonymous;
  e.Inputs = std::move(inputs);
  return e;
}

Error NewError(std::string name, Arguments inputs) {
  Error e;
  e.str = "error " + name + "(" + join(named_input_texts(inputs), ", ") + ")";
  e.Sig = signature(name, inputs);
  e.ID = hash_of(e.Sig);
  e.Name = std::move(name);
  e.Inputs = std::move(inputs);
  return e;
}

Result<const Method*> ABI::MethodById(ByteView data) const {
  // Guards the first(4) below, which needs at least four bytes.
  if (data.size() < 4) {
    return vltr::error("data too short (" + std::to_string(data.size()) + " bytes) for abi method lookup");
  }
  const ByteView id = data.first(4);
  for (const auto& [name, method] : Methods) {
    // The result points into Methods, so it is valid only as long as this ABI and that entry
    // exist.
    if (method.ID.size() == 4 && std::equal(id.begin(), id.end(), method.ID.begin())) return &method;
  }
  return vltr::error("no method with id: 0x" + to_hex(id));
}

}  // namespace vltr::abi
