/*
 * Reads the JSON array of a call's arguments into typed items and answers questions about them by
 * position. FromJson parses the text, puts the tree on the heap and has ReadItem classify each
 * element; Text, Flag, IsPageString and Request then work from those items. Each item points back
 * to its element, so the tree must stay in place for as long as the items are used. The destructor
 * overwrites the strings in the tree.
 */
#include "signer/api/arguments.h"

#include "base/wipe.h"
#include "signer/json/json.h"
#include "signer/tx/tx_request_json.h"

namespace vltr::api {
namespace {

// Visits array items and object members at every depth, names included. The capacity is wiped
// rather than the size, to reach bytes left behind the end of a text.
void wipe_tree(json::Value& value) {
  secure_wipe(value.text.data(), value.text.capacity());
  for (json::Value& item : value.items) wipe_tree(item);
  for (json::Member& member : value.members) {
    secure_wipe(member.name.data(), member.name.capacity());
    wipe_tree(member.value);
  }
}

bool is_true(const json::Value& value) {
  return value.kind == json::Kind::boolean && value.boolean;
}

// The name of a value's kind in the text of a request that has no properties to read.
std::string_view kind_name(const json::Value& element) {
  if (element.kind == json::Kind::string) return "string";
  if (element.kind == json::Kind::null) return "null";
  // Needs an element that ReadItem accepted, which at this point is an object with one member:
  // {"number":"5"} gives "number".
  return element.members.front().name;
}

}  // namespace

std::string missing_argument_text(std::size_t index, std::size_t count) {
  return "runtime error: index out of range [" + std::to_string(index) + "] with length " + std::to_string(count);
}

Arguments::~Arguments() {
  // A moved-from object holds no tree and has nothing to wipe.
  if (list_) wipe_tree(*list_);
}

Result<Arguments> Arguments::FromJson(std::string_view json) {
  if (json.size() > kMaxArgumentsBytes) return error(std::string(kErrArgumentsTooLarge));
  Result<json::Value> parsed = json::parse(json);
  if (!parsed) return error("arguments: " + parsed.error());
  Arguments arguments;
  // The tree moves to its final place before any item is read, since items keep pointers into it.
  // From here on a failed return also runs the wiping destructor.
  arguments.list_ = std::make_unique<json::Value>(std::move(parsed).value());
  if (arguments.list_->kind != json::Kind::array) return error("arguments: not a JSON array");
  for (const json::Value& element : arguments.list_->items) {
    Result<Item> item = ReadItem(element);
    if (!item) return item.take_error();
    arguments.items_.push_back(std::move(item).value());
  }
  return arguments;
}

Result<Arguments::Item> Arguments::ReadItem(const json::Value& element) {
  // A string is truthy unless empty, so the text "0" counts as true while the number 0 does not.
  if (element.kind == json::Kind::string) return Item{Kind::string, {}, !element.text.empty(), &element};
  if (element.kind == json::Kind::null) return Item{Kind::null, "<null>", false, &element};
  if (element.kind == json::Kind::object && element.members.size() == 1) {
    const std::string& tag = element.members.front().name;
    const json::Value& content = element.members.front().value;
    if (tag == "undefined" && is_true(content)) return Item{Kind::undefined, "<undefined>", false, &element};
    if (tag == "boolean" && content.kind == json::Kind::boolean) {
      return Item{Kind::boolean, content.boolean ? "<boolean: true>" : "<boolean: false>", content.boolean, &element};
    }
    if (tag == "number" && content.kind == json::Kind::string) {
      const bool truthy = content.text != "0" && content.text != "NaN";
      return Item{Kind::number, "<number: " + content.text + ">", truthy, &element};
    }
    // Text and Flag refuse a big integer by its kind, so the empty description and the false are
    // not read.
    if (tag == "bigint" && is_true(content)) return Item{Kind::bigint, {}, false, &element};
    if (tag == "symbol" && is_true(content)) return Item{Kind::symbol, "<symbol>", true, &element};
    // The tag's content may be true or the request's fields themselves; Request tells the two
    // apart.
    const bool plain_or_request = is_true(content) || content.kind == json::Kind::object;
    if (tag == "object" && plain_or_request) return Item{Kind::object, "<object>", true, &element};
    if (tag == "function" && plain_or_request) return Item{Kind::function, "<function>", true, &element};
  }
  return error("arguments: an element is not a tagged value");
}

Result<std::string_view> Arguments::Text(std::size_t index) const {
  if (index >= items_.size()) return error(missing_argument_text(index, items_.size()));
  const Item& item = items_[index];
  if (item.kind == Kind::bigint) return error(std::string(kErrBadType));
  if (item.kind == Kind::string) return std::string_view(item.value->text);
  // This view points into items_, whose heap buffer goes along when the object is moved.
  return std::string_view(item.description);
}

Result<bool> Arguments::Flag(std::size_t index) const {
  if (index >= items_.size()) return error(missing_argument_text(index, items_.size()));
  const Item& item = items_[index];
  if (item.kind == Kind::bigint) return error(std::string(kErrBadType));
  return item.truthy;
}

bool Arguments::IsPageString(std::size_t index) const {
  return index < items_.size() && items_[index].kind == Kind::string;
}

Result<TxRequest> Arguments::Request(std::size_t index) const {
  if (index >= items_.size()) return error(missing_argument_text(index, items_.size()));
  const Item& item = items_[index];
  if (item.kind != Kind::object && item.kind != Kind::function) {
    // A value without properties: reading the request's first property aborts the call.
    return error("invalid request: " + std::string(kind_name(*item.value)));
  }
  const json::Value& fields = item.value->members.front().value;
  if (fields.kind != json::Kind::object) return TxRequest{};  // an object whose properties were not sent
  return TxRequestFromJson(fields);
}

}  // namespace vltr::api
