/*
 * Sends messages through handle_page_call and checks both what the dispatcher received and what
 * was sent back. The call helper builds the PageCall and records both sides in an Outcome, so a
 * refusal shows as one reply and no dispatch. Expected failure texts have "error" before "ok"
 * because nlohmann::json sorts object keys, while encode_reply writes success texts by hand with
 * "ok" first.
 */
#include "main/transport/page_call.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "main/manifest/app_manifest.h"
#include "main/transport/page_message.h"

namespace vltr::shell {
namespace {

struct Outcome {
  std::vector<std::string> replies;
  std::vector<Invocation> dispatched;
};

// The handler's result says whether the command is known. The default answers null at once and
// returns true, so a call that passes the checks gives one dispatch and one reply.
Outcome call(
    const std::string& window, const std::string& address, const std::string& message,
    std::function<bool(Invocation&)> handler = [](Invocation& i) {
      i.respond(Reply::value("null"));
      return true;
    }) {
  // Built once and shared by the calls; PageCall holds only a reference, so the manifest has to
  // outlive handle_page_call.
  static const AppManifest manifest = app_manifest().value();
  Outcome out;
  handle_page_call(PageCall{
      .manifest = manifest,
      .window = window,
      .page_address = address,
      .message = WipedChars(message.begin(), message.end()),
      .dispatch =
          [&](Invocation invocation) {
            // The handler has to run before the move below, which takes the invocation's contents
            // away.
            const bool known = handler(invocation);
            out.dispatched.push_back(std::move(invocation));
            return known;
          },
      .send = [&](std::string reply) { out.replies.push_back(std::move(reply)); },
  });
  return out;
}

// The rows up to "case differs" are well-formed calls that fail the origin or grant check, so
// their refusal names the command. The rows after it fail in read_page_message, before there is a
// command name, and share one fixed text.
TEST(PageCall, ChecksBeforeTheHandler) {
  const std::string page = "vltr://localhost/index.html";
  const std::string ks_load = R"({"cmd":"ks_load","args":{}})";
  const struct {
    const char* name;
    std::string window;
    std::string address;
    std::string message;
    std::string reply;
  } refused[] = {
      {"other origin", "main", "https://evil.example/", ks_load,
       R"({"error":"command ks_load not allowed","ok":false})"},
      {"own scheme, other host", "main", "vltr://evil/index.html", ks_load,
       R"({"error":"command ks_load not allowed","ok":false})"},
      {"own origin with a port", "main", "vltr://localhost:1/", ks_load,
       R"({"error":"command ks_load not allowed","ok":false})"},
      {"own origin with a user", "main", "vltr://u@localhost/", ks_load,
       R"({"error":"command ks_load not allowed","ok":false})"},
      {"no address yet", "main", "", ks_load, R"({"error":"command ks_load not allowed","ok":false})"},
      {"other window", "second", page, ks_load, R"({"error":"command ks_load not allowed","ok":false})"},
      {"built-in command", "main", page, R"({"cmd":"open_url","args":{"url":"https://x"}})",
       R"({"error":"command open_url not allowed","ok":false})"},
      {"case differs", "main", page, R"({"cmd":"KS_LOAD"})", R"({"error":"command KS_LOAD not allowed","ok":false})"},
      {"not JSON", "main", page, "ks_load", R"({"error":"invalid command call","ok":false})"},
      {"no name", "main", page, R"({"args":{}})", R"({"error":"invalid command call","ok":false})"},
      {"name not text", "main", page, R"({"cmd":7})", R"({"error":"invalid command call","ok":false})"},
      {"arguments not an object", "main", page, R"({"cmd":"ks_load","args":[1]})",
       R"({"error":"invalid command call","ok":false})"},
      {"arguments a number", "main", page, R"({"cmd":"ks_load","args":5})",
       R"({"error":"invalid command call","ok":false})"},
      {"arguments a text", "main", page, R"({"cmd":"ks_load","args":"{}"})",
       R"({"error":"invalid command call","ok":false})"},
      {"the last name not text", "main", page, R"({"cmd":"ks_load","cmd":null})",
       R"({"error":"invalid command call","ok":false})"},
      {"not an object", "main", page, R"(["ks_load"])", R"({"error":"invalid command call","ok":false})"},
      {"empty", "main", page, "", R"({"error":"invalid command call","ok":false})"},
      {"more after the object", "main", page, R"({"cmd":"ks_load"} {})",
       R"({"error":"invalid command call","ok":false})"},
  };
  for (const auto& c : refused) {
    const Outcome out = call(c.window, c.address, c.message);
    EXPECT_TRUE(out.dispatched.empty()) << c.name;
    EXPECT_EQ(out.replies, std::vector<std::string>{c.reply}) << c.name;
  }
}

TEST(PageCall, GrantedCallsReachTheHandlerWithTheirArguments) {
  using Texts = std::vector<std::pair<std::string, std::optional<std::string>>>;  // nothing: absent or null
  // Of repeated members the last one counts, so the last row arrives as ks_save although ks_load
  // comes first. In the row with escapes, d83d and de00 form a surrogate pair: 0x10000 + (0x3D <<
  // 10) + 0x200 = 0x1F600, the four bytes F0 9F 98 80.
  const struct {
    std::string message;
    std::string command;
    Texts arguments;
  } cases[] = {
      {R"({"cmd":"ks_load"})", "ks_load", {{"json", std::nullopt}}},
      {R"({"cmd":"ks_load","args":null})", "ks_load", {}},
      {R"({"cmd":"ks_save","args":{"json":"{\"a\":1}","lang":null}})",
       "ks_save",
       {{"json", R"({"a":1})"}, {"lang", std::nullopt}}},
      {R"({"cmd":"copy_secret","args":{"text":"caf\u00e9 \ud83d\ude00 \/\b\f\n\r\t"}})",
       "copy_secret",
       {{"text", "caf\xC3\xA9 \xF0\x9F\x98\x80 /\b\f\n\r\t"}}},
      {"{\"cmd\":\"copy_secret\",\"args\":{\"text\":\"caf\xC3\xA9\"}}", "copy_secret", {{"text", "caf\xC3\xA9"}}},
      {R"( { "args" : { "text" : "first" , "text" : "last" } , "cmd" : "copy_secret" } )",
       "copy_secret",
       {{"text", "last"}}},
      {R"({"cmd":"ks_load","x":[1,-2.5e+3,{"y":[true,false,null]}],"args":{"n":0.5,"o":{}},"cmd":"ks_save"})",
       "ks_save",
       {{"n", "(error) command ks_save: argument n must be a string or null"}}},
  };
  for (const auto& c : cases) {
    // The fragment #x is not part of the origin, so the address still passes.
    Outcome out = call("main", "vltr://localhost/index.html#x", c.message);
    // ASSERT ends the test here on a mismatch, since the lines below index dispatched[0].
    ASSERT_EQ(out.dispatched.size(), 1u) << c.message;
    EXPECT_EQ(out.dispatched[0].command, c.command);
    for (const auto& [name, text] : c.arguments) {
      // A read error becomes text with a prefix, so it cannot pass for an absent argument. The
      // number 0.5 is such a case: the message is accepted and the error appears only when the
      // argument is read.
      const auto read = out.dispatched[0].arguments.optional_text(name);
      EXPECT_EQ(read ? *read : std::optional<std::string>("(error) " + read.error()), text) << c.message;
    }
    EXPECT_EQ(out.replies, std::vector<std::string>{R"({"ok":true,"value":null})"});
  }
}

// Outside input is bounded before anything reads it: a message nested deeper than a command's flat
// arguments need, or longer than any call the page makes, is refused as an invalid call, however deep
// or long; nothing recurses over it.
TEST(PageCall, DeepOrLongMessagesAreRefused) {
  const auto nested = [](int depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
  };
  // Pads a valid message to exactly size bytes: start takes 24 and the closing quote and brace 2,
  // so 1,048,576 gives 1,048,550 x's. A size below 26 would wrap the unsigned subtraction.
  const auto padded = [](std::size_t size) {
    const std::string start = R"({"cmd":"ks_load","pad":")";
    return start + std::string(size - start.size() - 2, 'x') + "\"}";
  };
  // The message is level 1, a member's value level 2 and a value inside args level 3. So [["vi"]]
  // as an argument reaches level 4, the limit, and [[["vi"]]] reaches 5, while any other member
  // has room for three brackets.
  const struct {
    const char* what;
    std::string message;
    bool refused;
  } cases[] = {
      {"an argument two levels deep", R"({"cmd":"ks_delete","args":{"lang":[["vi"]]}})", false},
      {"an argument three levels deep", R"({"cmd":"ks_delete","args":{"lang":[[["vi"]]]}})", true},
      {"another member three levels deep", R"({"cmd":"ks_load","x":[[["y"]]]})", false},
      {"another member four levels deep", R"({"cmd":"ks_load","x":[[[[1]]]]})", true},
      {"objects as deep", R"({"cmd":"ks_load","x":{"a":{"b":{"c":{}}}}})", true},
      {"nested 100,000 deep in an argument", R"({"cmd":"ks_delete","args":{"lang":)" + nested(100'000, "1") + "}}",
       true},
      {"nested 100,000 deep, unclosed", R"({"cmd":"ks_load","x":)" + std::string(100'000, '['), true},
      {"nested 100,000 deep as the message", nested(100'000, ""), true},
      {"as long as allowed", padded(MAX_PAGE_MESSAGE_BYTES), false},
      {"one byte longer", padded(MAX_PAGE_MESSAGE_BYTES + 1), true},
  };
  for (const auto& c : cases) {
    const Outcome out = call("main", "vltr://localhost/", c.message);
    if (c.refused) {
      EXPECT_TRUE(out.dispatched.empty()) << c.what;
      EXPECT_EQ(out.replies, std::vector<std::string>{R"({"error":"invalid command call","ok":false})"}) << c.what;
    } else {
      EXPECT_EQ(out.dispatched.size(), 1u) << c.what;
    }
  }
}

// The rows fail at different steps of the reader. In 01 the number ends after the 0, and the 1 is
// neither a comma nor a closing brace. A lone d800 or dc00 escape is half a surrogate pair. The
// byte FF fails the UTF-8 check before the reader starts, and in "ks_load"}} the second brace is
// left over once the object has closed.
TEST(PageCall, MalformedJsonIsRefused) {
  const char* malformed[] = {
      R"({"cmd":"ks_load",})",
      R"({"cmd":"ks_load" "args":{}})",
      R"({"cmd":'ks_load'})",
      R"({"cmd":"ks_load","x":01})",
      R"({"cmd":"ks_load","x":1.})",
      R"({"cmd":"ks_load","x":.5})",
      R"({"cmd":"ks_load","x":+1})",
      R"({"cmd":"ks_load","x":tru})",
      R"({"cmd":"ks_load","x":[1,]})",
      R"({"cmd":"ks_load","x":NaN})",
      R"({"cmd":"ks_load","x":[1 2]})",
      R"({"cmd":"ks_load","x":{1:2}})",
      R"({"cmd":"ks_lo\x"})",
      R"({"cmd":"ks_load\ud800"})",
      R"({"cmd":"ks_load\udc00x"})",
      R"({"cmd":"ks_load\u00g0"})",
      "{\"cmd\":\"ks\tload\"}",
      "{\"cmd\":\"ks_load\xff\"}",
      R"({"cmd":"ks_load")",
      R"({"cmd":"ks_load","args":{"a":"b"})",
      R"({"cmd":"ks_load"}})",
      R"({"cmd":"ks_load","args":{"a"}})",
  };
  for (const char* message : malformed) {
    const Outcome out = call("main", "vltr://localhost/", message);
    EXPECT_TRUE(out.dispatched.empty()) << message;
    EXPECT_EQ(out.replies, std::vector<std::string>{R"({"error":"invalid command call","ok":false})"}) << message;
  }
}

TEST(PageCall, AnUnknownCommandIsAnsweredOnce) {
  // A granted name the handler does not place (the handler answers false and leaves it unanswered).
  const Outcome out = call("main", "vltr://localhost/", R"({"cmd":"ks_load"})", [](Invocation&) { return false; });
  // This reply comes from handle_page_call itself, since the handler returned false without
  // calling respond.
  EXPECT_EQ(out.replies, std::vector<std::string>{R"({"error":"command ks_load not found","ok":false})"});
}

// Success values pass through unchanged: the address row is already a JSON string with JSON
// inside, and its backslashes must not be doubled. Failures are plain text, so their quotes and
// newline come out escaped.
TEST(PageCall, RepliesAsJsonText) {
  const struct {
    Reply reply;
    std::string text;
  } cases[] = {
      {Reply::value("null"), R"({"ok":true,"value":null})"},
      {Reply::value("true"), R"({"ok":true,"value":true})"},
      {Reply::value(R"("{\"address\":\"q\"}")"), R"({"ok":true,"value":"{\"address\":\"q\"}"})"},
      {Reply::failure("E_KS_IO: No such file \"x\"\n"), R"({"error":"E_KS_IO: No such file \"x\"\n","ok":false})"},
      {Reply::failure("poisoned lock: another task failed inside"),
       R"({"error":"poisoned lock: another task failed inside","ok":false})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_reply(c.reply), c.text);
    // The comparison above would also pass if the expected text were itself not valid JSON.
    EXPECT_TRUE(nlohmann::json::accept(encode_reply(c.reply)));
  }
}

}  // namespace
}  // namespace vltr::shell
