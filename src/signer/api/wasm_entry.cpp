// The module's exports for the page's loader (src/signer/loader/vltr-loader.js). The loader calls
// `_initialize`, then `vltr_start`, then reads the module's functions and limits through `vltr_describe`; for every
// call it writes the function name and the argument JSON into buffers from `vltr_alloc`, calls `vltr_call`, reads the
// envelope at `vltr_result` (as many bytes as `vltr_call` answered), then hands back both buffers with `vltr_release`
// and `vltr_result_release`, which overwrite them before they are freed.

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "signer/api/module.h"

namespace {

vltr::api::Module g_module;
vltr::SecretBytes g_result;

// Without exceptions a failed allocation would come back as null; stopping the module is the only
// answer that cannot corrupt it.
[[noreturn]] void out_of_memory() {
  __builtin_trap();
}

void wiping_free(void* pointer) {
  if (pointer == nullptr) return;
  vltr::secure_wipe(pointer, malloc_usable_size(pointer));
  std::free(pointer);
}

}  // namespace

// Every block the module's C++ code frees is overwritten first: transient copies of arguments (the JSON
// reader's growing strings among them) then never outlive their use in freed heap.
void operator delete(void* pointer) noexcept {
  wiping_free(pointer);
}
void operator delete[](void* pointer) noexcept {
  wiping_free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  wiping_free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  wiping_free(pointer);
}

extern "C" {

__attribute__((export_name("vltr_start"))) void vltr_start() {
  std::set_new_handler(out_of_memory);
  vltr::api::start_module();
}

// The module's description (describe_module) at `vltr_result`, as many bytes as this answers.
__attribute__((export_name("vltr_describe"))) std::size_t vltr_describe() {
  const std::string description = vltr::api::describe_module();
  g_result.assign(description.begin(), description.end());
  return g_result.size();
}

__attribute__((export_name("vltr_alloc"))) std::uint8_t* vltr_alloc(std::size_t size) {
  void* buffer = std::malloc(size == 0 ? 1 : size);
  if (buffer == nullptr) out_of_memory();
  return static_cast<std::uint8_t*>(buffer);
}

__attribute__((export_name("vltr_release"))) void vltr_release(std::uint8_t* buffer) {
  wiping_free(buffer);
}

__attribute__((export_name("vltr_call"))) std::size_t vltr_call(const char* function, std::size_t function_size,
                                                                const char* arguments, std::size_t arguments_size) {
  g_result = g_module.Call({function, function_size}, {arguments, arguments_size});
  return g_result.size();
}

__attribute__((export_name("vltr_result"))) const std::uint8_t* vltr_result() {
  return g_result.data();
}

__attribute__((export_name("vltr_result_release"))) void vltr_result_release() {
  g_result.clear();
  g_result.shrink_to_fit();
}

}  // extern "C"
