#include "base/utf8.h"

namespace vltr {

namespace {

// The shape of a well-formed sequence with this lead byte (Unicode Table 3-7): its length and the range
// its second byte must fall in; later bytes are 0x80 to 0xBF. Length 0: not a lead byte.
struct LeadShape {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};

LeadShape lead_shape(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead < 0xC2) return {0, 0, 0};  // continuation bytes, and the overlong leads C0 and C1
  if (lead < 0xE0) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};  // excludes overlong forms
  if (lead == 0xED) return {3, 0x80, 0x9F};  // excludes encoded surrogates
  if (lead < 0xF0) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};  // excludes overlong forms
  if (lead < 0xF4) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // excludes values above U+10FFFF
  return {0, 0, 0};
}

}  // namespace

Utf8Sequence utf8_sequence(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const LeadShape shape = lead_shape(lead);
  if (shape.length == 0) return {false, 1};
  for (std::size_t i = 1; i < shape.length; ++i) {
    if (i >= text.size()) return {false, i};
    const auto byte = static_cast<unsigned char>(text[i]);
    const unsigned char low = i == 1 ? shape.second_low : 0x80;
    const unsigned char high = i == 1 ? shape.second_high : 0xBF;
    if (byte < low || byte > high) return {false, i};
  }
  return {true, shape.length};
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Sequence sequence = utf8_sequence(text);
    if (!sequence.valid) return false;
    text.remove_prefix(sequence.length);
  }
  return true;
}

}  // namespace vltr
