/*
 * Allocation helpers that end the run when memory fails: the message names the helper and byte
 * count, open output files are discarded and the exit code is 1. Sizes are multiplied in 64 bits
 * so int products do not wrap.
 */
#include "run/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "process/output_files.h"

namespace {

[[noreturn]] void out_of_memory(const char* function, long long bytes) {
  std::fprintf(stderr, "Error in %s: Can't allocate memory: %lld !\n", function, bytes);
  discard_open_output_files();
  std::exit(1);
}

}  // namespace

void* GetMemo(int size, int count) {
  const long long bytes = static_cast<long long>(size) * count;
  if (bytes < 0) out_of_memory("GetMemo", bytes);
  // A zero-byte request asks for a one-byte zeroed block instead of calling calloc with zero.
  if (bytes == 0) return std::calloc(1, 1);
  void* block = std::calloc(static_cast<std::size_t>(count), static_cast<std::size_t>(size));
  if (block == nullptr) out_of_memory("GetMemo", bytes);
  return block;
}

void* RealloMemo(void* block, int size, int new_count, int old_count) {
  const long long bytes = static_cast<long long>(size) * new_count;
  // A zero product frees the block before any sign check, whatever old_count is.
  if (bytes == 0) {
    std::free(block);
    return nullptr;
  }
  if (bytes < 0) out_of_memory("RealloMemo", bytes);
  void* grown = std::realloc(block, static_cast<std::size_t>(bytes));
  if (grown == nullptr) out_of_memory("RealloMemo", bytes);
  // Counts are compared as unsigned numbers, so a negative old count never
  // clears the kept elements.
  if (static_cast<unsigned>(new_count) > static_cast<unsigned>(old_count)) {
    // Example: size 8, old 3, new 5 gives bytes 40 and kept 24, so the last 16 bytes are zeroed.
    const std::size_t kept = static_cast<std::size_t>(size) * static_cast<unsigned>(old_count);
    std::memset(static_cast<char*>(grown) + kept, 0, static_cast<std::size_t>(bytes) - kept);
  }
  return grown;
}

char* StringMemo(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) out_of_memory("GetMemo", static_cast<long long>(length) + 1);
  std::memcpy(copy, text, length + 1);
  return copy;
}

void FreeMemoBlock(void* block) { std::free(block); }
