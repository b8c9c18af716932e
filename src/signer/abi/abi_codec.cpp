/*
 * Encodes calls and decodes results by name, leaving the value encoding to Arguments and adding
 * the name lookup, the selector and readable errors. A failed lookup or encoding returns before
 * any output is built.
 */
#include "signer/abi/abi.h"

namespace vltr::abi {
namespace {

// A byte string quoted: printable ASCII as it is, quote and backslash escaped, other bytes as \xNN.
std::string quoted(ByteView data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::uint8_t b : data) {
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7f) {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      // High half first: byte 0x1f is written as the digits 1 and f.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out + "\"";
}

std::string byte_list(ByteView data) {
  std::string out = "[";
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0) out += ' ';
    out += std::to_string(data[i]);
  }
  return out + "]";
}

}  // namespace

Result<Bytes> ABI::Pack(std::string_view name, const std::vector<Value>& values) const {
  if (name.empty()) return Constructor.Inputs.Pack(values);
  const auto it = Methods.find(std::string(name));
  if (it == Methods.end()) return vltr::error("method '" + std::string(name) + "' not found");
  Result<Bytes> args = it->second.Inputs.Pack(values);
  if (!args) return args;
  // Copied, so that appending the arguments leaves the method's own selector as it is.
  Bytes out = it->second.ID;
  out.insert(out.end(), args->begin(), args->end());
  return out;
}

Result<std::vector<Value>> ABI::Unpack(std::string_view name, ByteView data) const {
  const Arguments* args = nullptr;
  if (const auto m = Methods.find(std::string(name)); m != Methods.end()) {
    // This check belongs to the method lookup: a name that is an event alone skips it.
    if (data.size() % kWordSize != 0) {
      return vltr::error("abi: improperly formatted output: " + quoted(data) + " - Bytes: " + byte_list(data));
    }
    args = &m->second.Outputs;
  }
  // An event of the same name wins, because it replaces the outputs chosen above.
  if (const auto e = Events.find(std::string(name)); e != Events.end()) args = &e->second.Inputs;
  if (args == nullptr) return vltr::error("abi: could not locate named method or event: " + std::string(name));
  return args->Unpack(data);
}

}  // namespace vltr::abi
