/*
 * Turns hex call data into a description of the method it calls, asking the built-in ABI first and
 * a site's ABI only about selectors the built-in one lacks. decodeCall checks and decodes the
 * text, records the selector, then passes the bytes to tryAbi, which writes the remaining fields
 * only after its last test has passed. A refusal at any step therefore leaves the defaults in
 * place. The site text's size and bracket depth are checked before it is parsed, its method count
 * afterwards.
 */
#include "signer/token/decode_call.h"

#include <algorithm>

#include "signer/abi/abi.h"
#include "signer/token/patterns.h"
#include "signer/token/show_value.h"
#include "signer/token/token_abis.h"
#include "signer/tx/hex_data.h"
#include "signer/unicode/white_space.h"

namespace vltr::token {
namespace {

// Bounds on the work that a page's data and a site's ABI can cause.
constexpr std::size_t kMaxCallDataBytes = 49152;
constexpr std::size_t kMaxSiteAbiBytes = 65536;
constexpr std::size_t kMaxSiteAbiDepth = 6;
constexpr std::size_t kMaxSiteAbiMethods = 500;
constexpr std::size_t kMaxDisplayBytes = 300;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

enum class Source { Builtin, Site };

bool is_continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts `display` to at most 300 bytes at a character boundary; true when it had to.
bool cut_display(std::string& display) {
  if (display.size() <= kMaxDisplayBytes) return false;
  // display[end] is the first byte to be dropped. If it continues a character, the cut moves back
  // to that character's start: after a quote and a run of 3-byte characters, byte 300 ends the
  // character that starts at 298, so 298 bytes stay.
  std::size_t end = kMaxDisplayBytes;
  while (end > 0 && is_continuation_byte(display[end])) --end;
  display.resize(end);
  // The mark comes on top of the limit, so a cut text can take up to 303 bytes.
  display += kEllipsis;
  return true;
}

// An input may be unnamed, but the method may not, since matches_ident refuses an empty text.
bool names_are_identifiers(const abi::Method& method) {
  return matches_ident(method.Name) &&
         std::all_of(method.Inputs.items.begin(), method.Inputs.items.end(),
                     [](const abi::Argument& input) { return input.Name.empty() || matches_ident(input.Name); });
}

// Fills `description` only when every test passes: the selector is the ABI's, the names are plain
// identifiers (site ABIs), and the arguments decode and encode again to exactly the same bytes.
bool tryAbi(const abi::ABI& abi, Source source, ByteView data, CallDescription& description) {
  Result<const abi::Method*> found = abi.MethodById(data);
  if (!found) return false;
  const abi::Method& method = **found;
  if (source == Source::Site && !names_are_identifiers(method)) return false;

  // Needs at least 4 bytes of data, which decodeCall makes sure of before it calls.
  const ByteView arguments = data.subspan(4);
  Result<std::vector<abi::Value>> values = method.Inputs.Unpack(arguments);
  if (!values || values->size() != method.Inputs.items.size()) return false;
  // Comparing with a fresh encoding refuses data whose extra or odd bytes the displayed values
  // would not reveal, such as a trailing word or non-zero filler. A difference in length alone
  // also fails the comparison.
  Result<Bytes> repacked = method.Inputs.Pack(*values);
  if (!repacked || !std::equal(repacked->begin(), repacked->end(), arguments.begin(), arguments.end())) return false;

  std::vector<CallArgument> args;
  bool truncated = false;
  for (std::size_t i = 0; i < values->size(); ++i) {
    const abi::Argument& input = method.Inputs.items[i];
    std::string display = showValue((*values)[i]);
    // cut_display stands left of the || so that it still runs for later arguments once one has
    // been cut.
    truncated = cut_display(display) || truncated;
    args.push_back({input.Name, input.Type.String(), std::move(display)});
  }
  // The description takes its own copies of the names, because a site's ABI is gone when
  // trySiteAbi returns.
  description.source = source == Source::Builtin ? "builtin" : "site";
  description.name = method.Name;
  description.signature = method.Sig;
  description.args = std::move(args);
  description.truncated = truncated;
  return true;
}

void trySiteAbi(std::string_view text, ByteView data, CallDescription& description) {
  Result<abi::ABI> site = abi::JSON(text);
  if (!site || site->Methods.size() > kMaxSiteAbiMethods) return;
  // The answer can be dropped: after a refusal the description still says "none" and keeps its
  // selector.
  tryAbi(*site, Source::Site, data, description);
}

}  // namespace

std::size_t bracket_depth(std::string_view json) {
  std::size_t deepest = 0;
  // Signed, because surplus closers take it below zero: "]]][[[[" runs down to -3 and up to 1, so
  // the result is 1.
  std::ptrdiff_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : json) {
    if (in_string) {
      // The character after a backslash is passed over whatever it is, so an escaped quote does
      // not end the string and an escaped backslash does not escape what follows it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      ++depth;
      if (depth > 0) deepest = std::max(deepest, static_cast<std::size_t>(depth));
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

Result<CallDescription> decodeCall(std::string_view data_text, std::optional<std::string_view> site_abi) {
  const std::string_view hex = unicode::TrimWhiteSpace(data_text);
  if (!hexutil::CheckData(hex).ok()) return error("E_TX_PARAMS: data");
  // The size is worked out from the text, so oversized data is refused before it is decoded.
  if (hexutil::DataSize(hex) > kMaxCallDataBytes) return error("E_DATA_BIG");
  Result<Bytes> data = hexutil::Decode(hex);
  if (!data) return error("E_TX_PARAMS: data");

  CallDescription description;
  if (data->size() < 4) return description;
  // Set before any matching, so that an unrecognised call still shows its selector.
  description.selector = "0x" + to_hex(ByteView(*data).first(4));

  if (tryAbi(builtinAbi(), Source::Builtin, *data, description)) return description;
  // A selector the common methods own is not open to a site's reinterpretation.
  if (builtinAbi().MethodById(*data).ok()) return description;
  // These checks need no parser, so overlong or deeply nested text is turned away before abi::JSON
  // sees it.
  if (!site_abi || site_abi->empty() || site_abi->size() > kMaxSiteAbiBytes ||
      bracket_depth(*site_abi) > kMaxSiteAbiDepth) {
    return description;
  }
  trySiteAbi(*site_abi, *data, description);
  return description;
}

}  // namespace vltr::token
