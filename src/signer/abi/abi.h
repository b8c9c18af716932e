#pragma once
// A contract's ABI: its functions, events and errors with typed arguments, their signature texts and
// selectors, read from the ABI's JSON text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "signer/abi/arguments.h"
#include "signer/crypto/bytes.h"

namespace vltr::abi {

enum class FunctionType : std::uint8_t { Constructor = 0, Fallback = 1, Receive = 2, Function = 3 };

struct Method {
  std::string Name;     // the key in ABI::Methods (a repeated name gets a number appended)
  std::string RawName;  // the name as the JSON has it
  FunctionType Type = FunctionType::Constructor;
  std::string StateMutability;
  Arguments Inputs;
  Arguments Outputs;
  std::string str;  // display text
  std::string Sig;  // functions only
  Bytes ID;         // the 4-byte selector; functions only

  const std::string& String() const { return str; }
};

struct Event {
  std::string Name;
  std::string RawName;
  bool Anonymous = false;
  Arguments Inputs;
  std::string str;
  std::string Sig;
  Bytes ID;  // all 32 bytes of the hash

  const std::string& String() const { return str; }
};

struct Error {
  std::string Name;
  Arguments Inputs;
  std::string str;
  std::string Sig;
  Bytes ID;  // all 32 bytes of the hash

  const std::string& String() const { return str; }
};

struct ABI {
  Method Constructor;
  std::map<std::string, Method> Methods;
  std::map<std::string, Event> Events;
  std::map<std::string, Error> Errors;
  Method Fallback;
  Method Receive;
  bool has_fallback = false;
  bool has_receive = false;

  // The empty name packs the constructor's inputs without a selector; any other name must be a key of
  // Methods, and its selector comes first.
  Result<Bytes> Pack(std::string_view name, const std::vector<Value>& values) const;
  // Decodes the outputs of the method, or the inputs of the event, of that name.
  Result<std::vector<Value>> Unpack(std::string_view name, ByteView data) const;
  Result<const Method*> MethodById(ByteView data) const;
};

Method NewMethod(std::string name, std::string raw_name, FunctionType type, std::string mutability, Arguments inputs,
                 Arguments outputs);
Event NewEvent(std::string name, std::string raw_name, bool anonymous, Arguments inputs);
Error NewError(std::string name, Arguments inputs);

// Reads the first JSON value of `text`; whatever follows it is not examined.
Result<ABI> JSON(std::string_view text);

}  // namespace vltr::abi
