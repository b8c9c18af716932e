// The recovery phrase leaves no trace in freed memory after copy_secret: this program replaces the global
// operator new and delete, and while a scan is on, every block freed (by delete, and the web engine's
// copy of the message as it is released) is searched for the phrase before it goes back to the heap.
// Built as a program of its own, so that no other test runs with these operators.
// What it covers is the program's own memory from the engine's copy of the message onward: the blocks its
// reader, bridge and clipboard code allocate and free. The web engine's own buffers (the message before it
// reaches the program, the text of a typed field that the engine passes to the program as it changes) are
// the engine's to free, and it does not wipe them; no test here can reach them.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "main/bridge/command_bridge.h"
#include "main/manifest/app_manifest.h"
#include "main/testing/command_fakes.h"
#include "main/transport/page_call.h"
#include "main/transport/page_message.h"

namespace {

// Every word of the test's phrase begins with it, so that a freed block holding any part of the phrase
// longer than a word is found.
constexpr char kMark[] = "vltrphrase";

std::atomic<bool> scanning{false};
std::atomic<int> blocks_found{0};

void scan(void* block) {
  if (block == nullptr || !scanning.load()) return;
  if (::memmem(block, ::malloc_usable_size(block), kMark, sizeof kMark - 1) != nullptr) ++blocks_found;
}

void* allocate(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* block) noexcept {
  scan(block);
  std::free(block);
}
void operator delete[](void* block) noexcept {
  scan(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  scan(block);
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  scan(block);
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  scan(block);
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  scan(block);
  std::free(block);
}

namespace vltr::shell {
namespace {

// 24 words, as long as a recovery phrase.
std::string test_phrase() {
  std::string phrase;
  for (int i = 0; i < 24; ++i) phrase += (i ? " " : "") + std::string(kMark) + std::to_string(100 + i);
  return phrase;
}

void release_scanned(void* engine_copy) {
  scan(engine_copy);
  std::free(engine_copy);
}

// One copy_secret call as the page makes it, from the web engine's copy of the message to the reply.
std::vector<std::string> copy_secret_as_the_page_does(testing::FakeServices& fake, const AppManifest& manifest,
                                                      const std::string& message) {
  std::vector<std::string> replies;
  replies.reserve(1);
  char* engine_copy = ::strdup(message.c_str());
  scanning = true;
  handle_page_call(PageCall{
      .manifest = manifest,
      .window = "main",
      .page_address = "vltr://localhost/index.html",
      .message = take_engine_copy(engine_copy, release_scanned),
      .dispatch = [&](Invocation invocation) { return dispatch_command(fake.services, std::move(invocation)); },
      .send = [&](std::string reply) { replies.push_back(std::move(reply)); },
  });
  scanning = false;
  return replies;
}

TEST(FreedMemory, TheScanFindsAFreedCopyOfThePhrase) {
  const std::string phrase = test_phrase();
  blocks_found = 0;
  scanning = true;
  { const std::string copy = phrase; }
  scanning = false;
  EXPECT_EQ(blocks_found, 1);
}

TEST(FreedMemory, NoFreedBlockHoldsThePhraseAfterCopySecret) {
  const AppManifest manifest = app_manifest().value();
  const std::string phrase = test_phrase();
  const std::string message = R"({"cmd":"copy_secret","args":{"text":")" + phrase + R"("}})";
  testing::FakeServices fake;
  blocks_found = 0;
  const std::vector<std::string> replies = copy_secret_as_the_page_does(fake, manifest, message);
  EXPECT_EQ(blocks_found, 0);
  EXPECT_EQ(replies, std::vector<std::string>{R"({"ok":true,"value":null})"});
  EXPECT_EQ(fake.clipboard.text(), phrase) << "the phrase did reach the clipboard";
}

}  // namespace
}  // namespace vltr::shell
