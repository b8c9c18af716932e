/*
 * Parses a published minisign signature into its fields, checking form only. The outer Base64
 * gives a file of four lines: untrusted comment, signature, trusted comment and global signature.
 * The lines are views into the decoded file, so that string must outlive them.
 */
#include "updater/minisign/minisign_signature.h"

#include <algorithm>
#include <vector>

#include "updater/minisign/base64.h"

namespace vltr::updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// The file's lines without their line ends; a line feed after the last line is allowed, and carriage
// returns at the end of a line are dropped, as minisign itself drops them.
std::vector<std::string_view> lines_of(std::string_view file) {
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    while (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // A last line without a line feed ends here. Going on would add 1 to npos, which wraps to 0,
    // so nothing would be removed and the loop would never end.
    if (end == std::string_view::npos) break;
    file.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

Result<MinisignSignature> read_minisign_signature(std::string_view text) {
  if (text.size() > MAX_SIGNATURE_TEXT_BYTES) return error("signature: too long");
  const auto file = decode_base64(text);
  if (!file) return error("signature: not Base64");
  const std::vector<std::string_view> lines = lines_of(*file);
  // One final line feed adds no line, but a blank line after it counts as a fifth.
  if (lines.size() != 4) return error("signature: not four lines");
  if (!lines[0].starts_with(kUntrustedPrefix)) return error("signature: no untrusted comment line");
  if (!lines[2].starts_with(kTrustedPrefix)) return error("signature: no trusted comment line");

  const auto signature = decode_base64(lines[1]);
  // 2 letters, 8 id bytes and 64 signature bytes make 74.
  if (!signature || signature->size() != 74 || !(signature->starts_with("ED") || signature->starts_with("Ed")))
    return error("signature: not an Ed25519 signature");
  const auto global = decode_base64(lines[3]);
  if (!global || global->size() != 64) return error("signature: no global signature");

  MinisignSignature out;
  // The second letter decides: "ED" means prehashed data, "Ed" the whole data.
  out.signed_data = (*signature)[1] == 'D' ? SignedData::prehashed : SignedData::whole;
  std::copy_n(signature->begin() + 2, 8, out.key_id.begin());
  std::copy_n(signature->begin() + 10, 64, out.signature.begin());
  out.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy_n(global->begin(), 64, out.global_signature.begin());
  return out;
}

}  // namespace vltr::updater
