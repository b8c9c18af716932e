#include "main/transport/page_call.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "main/manifest/app_manifest.h"

namespace vltr::shell {
namespace {

struct Outcome {
  std::vector<std::string> replies;
  std::vector<Invocation> dispatched;
};

Outcome call(
    const std::string& window, const std::string& address, const std::string& message,
    std::function<bool(Invocation&)> handler = [](Invocation& i) {
      i.respond(Reply::value("null"));
      return true;
    }) {
  static const AppManifest manifest = app_manifest().value();
  Outcome out;
  handle_page_call(PageCall{
      .manifest = manifest,
      .window = window,
      .page_address = address,
      .message = message,
      .dispatch =
          [&](Invocation invocation) {
            const bool known = handler(invocation);
            out.dispatched.push_back(std::move(invocation));
            return known;
          },
      .send = [&](std::string reply) { out.replies.push_back(std::move(reply)); },
  });
  return out;
}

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
  };
  for (const auto& c : refused) {
    const Outcome out = call(c.window, c.address, c.message);
    EXPECT_TRUE(out.dispatched.empty()) << c.name;
    EXPECT_EQ(out.replies, std::vector<std::string>{c.reply}) << c.name;
  }
}

TEST(PageCall, GrantedCallsReachTheHandlerWithTheirArguments) {
  const struct {
    std::string message;
    std::string command;
    std::string arguments;
  } cases[] = {
      {R"({"cmd":"ks_load"})", "ks_load", "{}"},
      {R"({"cmd":"ks_load","args":null})", "ks_load", "{}"},
      {R"({"cmd":"ks_save","args":{"json":"{\"a\":1}","lang":null}})", "ks_save",
       R"({"json":"{\"a\":1}","lang":null})"},
      {R"({"cmd":"copy_secret","args":{"text":"caf\u00e9 \ud83d\ude00"}})", "copy_secret",
       "{\"text\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}"},
  };
  for (const auto& c : cases) {
    const Outcome out = call("main", "vltr://localhost/index.html#x", c.message);
    ASSERT_EQ(out.dispatched.size(), 1u) << c.message;
    EXPECT_EQ(out.dispatched[0].command, c.command);
    EXPECT_EQ(nlohmann::json::parse(out.dispatched[0].arguments_json), nlohmann::json::parse(c.arguments));
    EXPECT_EQ(out.replies, std::vector<std::string>{R"({"ok":true,"value":null})"});
  }
}

TEST(PageCall, AnUnknownCommandIsAnsweredOnce) {
  // A granted name the handler does not place (the handler answers false and leaves it unanswered).
  const Outcome out = call("main", "vltr://localhost/", R"({"cmd":"ks_load"})", [](Invocation&) { return false; });
  EXPECT_EQ(out.replies, std::vector<std::string>{R"({"error":"command ks_load not found","ok":false})"});
}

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
    EXPECT_TRUE(nlohmann::json::accept(encode_reply(c.reply)));
  }
}

}  // namespace
}  // namespace vltr::shell
