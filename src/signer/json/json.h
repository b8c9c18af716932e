#pragma once
// The module's JSON reader and string writer (RFC 8259). No exceptions, no iostream, no locale: usable
// in the wasm build. What callers can rely on:
//
// Reading
// - `parse` accepts exactly one value with only JSON white space (space, tab, LF, CR) around it. A
//   UTF-8 byte-order mark, or any other byte before or after the value, is an error; so is empty input.
// - `parse_first` reads the first value after leading JSON white space and ignores everything after
//   that value; the rest is never examined, so trailing garbage, a second value or invalid UTF-8 there
//   is no error. An object or array ends at its closing bracket, a string at its closing
//   quote, a literal after its last letter ("truex" gives true), and a number at the first byte that
//   cannot continue it: "0123" gives 0, "1.5.3" gives 1.5, "12abc" gives 12. A number that stops where
//   the grammar needs more ("1.", "1e", "-", "1.e5") is an error in both entry points.
// - Grammar is strict: no leading zeros, no "+", no ".5", no comments, no trailing commas, no NaN or
//   Infinity, no single quotes, lower-case literals only, no raw control characters (below U+0020) in
//   strings, only the escapes \" \\ \/ \b \f \n \r \t \uXXXX (hex digits of either case).
// - Strings come out as UTF-8. A \u escape of a high surrogate followed directly by a \u escape of a
//   low surrogate gives the one character they encode; any other surrogate escape gives U+FFFD and the
//   escape after it is read on its own ("\ud800\u0041" gives U+FFFD "A"). Raw bytes that are not
//   well-formed UTF-8 (stray continuation bytes, overlong forms, encoded surrogates, values above
//   U+10FFFF, truncated sequences) are replaced by one U+FFFD per byte. Strings may contain U+0000.
// - Objects keep every member in document order, repeated names included; callers choose which one
//   counts (`Value::last_member` takes the last, by exact name).
// - Numbers keep their literal text unchanged (`Value::text`); convert with `to_int64` or `to_double`.
// - Nesting deeper than `max_depth` arrays and objects is an ordinary error. Parsing is iterative; the
//   tree's destructor recurses at most `max_depth` levels, and so may callers that walk it.
// - Input size is the caller's to bound: the tree can take several dozen times the input's size (an
//   array of one-digit numbers is the worst case).
// - Errors are lower-case texts beginning "json: ", most with the byte offset where reading stopped.
//
// Writing
// - `append_string` appends a quoted JSON string. It escapes `"` and `\`, writes LF, CR and tab as \n,
//   \r and \t and every other byte below 0x20 as \u00xx (lower-case hex); everything else, "<", ">",
//   "&", DEL, U+2028 and U+2029 included, is written as it is, since the output is read only by JSON
//   parsers, never placed into markup or script source. Bytes that are not well-formed UTF-8 are
//   replaced by U+FFFD, one per maximal ill-formed subsequence (the rule text decoders of web pages
//   follow), so the output is always valid UTF-8. ASCII input gives ASCII output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/utf8.h"
#include "signer/json/value.h"

namespace vltr::json {

inline constexpr std::size_t max_depth = 512;

Result<Value> parse(std::string_view text);
Result<Value> parse_first(std::string_view text);

// An integer literal ("-0" included) that fits a signed 64-bit integer. A literal with a fraction or an
// exponent ("1.0", "1e2") fails, as does one out of range, and any text that is not a JSON number.
Result<std::int64_t> to_int64(std::string_view literal);

// Any JSON number literal, rounded correctly to the nearest double. Magnitudes too large for a double
// fail; magnitudes too small become zero or a subnormal (with the literal's sign). Text that is not a
// JSON number fails. Independent of the C locale.
Result<double> to_double(std::string_view literal);

void append_string(std::string& out, std::string_view text);

}  // namespace vltr::json
