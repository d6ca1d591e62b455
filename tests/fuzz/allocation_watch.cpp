#include "tests/fuzz/allocation_watch.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<std::size_t> largest_request{0};

void note(std::size_t size) {
  std::size_t seen = largest_request.load(std::memory_order_relaxed);
  while (size > seen && !largest_request.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer runtime's hook (gcc ships no header that declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

void malloc_hook(const volatile void*, std::size_t size) { note(size); }
// The runtime installs a pair only.
void free_hook(const volatile void*) {}

}  // namespace

void allocation_watch::reset() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(malloc_hook, free_hook) != 0;
  (void)installed;
  largest_request = 0;
}

#else

// Without the sanitizer's hooks, the three request functions of the C
// library are wrapped; the blocks still come from (and go back to) its
// allocator. operator new asks malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) {
  note(size);
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  std::size_t bytes = 0;
  note(__builtin_mul_overflow(count, size, &bytes) ? static_cast<std::size_t>(-1) : bytes);
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
  note(size);
  return __libc_realloc(block, size);
}
}

void allocation_watch::reset() { largest_request = 0; }

#endif

std::size_t allocation_watch::largest() { return largest_request.load(); }
