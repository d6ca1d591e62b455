/*
 * Allocates, resizes and releases heap blocks through calloc, realloc and free while keeping
 * process-wide counts of usable bytes and live blocks, with their peaks. Each allocating path
 * multiplies size by count in 64 bits, and any byte count above 32 bits or any failed allocation
 * goes to out_of_memory, which prints a message, runs the registered handler and exits. A caller
 * therefore never sees null for a nonzero request. ReallocateMemory uncounts the old block before
 * realloc and counts the result after, and FreeMemoryBlock uncounts before free, so the counters
 * follow what malloc_usable_size reports for live blocks. The duplicate, append and ensure helpers
 * build on GetMemory and ReallocateMemory.
 */
#include "channel/allocator.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Process-wide usage statistics; every update and every read holds the mutex.
std::mutex statistics_mutex;
// Counted in usable bytes from malloc_usable_size, which can exceed the bytes requested, so this
// can run above the sum of all requests.
std::uint64_t act_use = 0;
// Only ever raised, in count_block; nothing here lowers either peak.
std::uint64_t peak_use = 0;
std::uint64_t pointer_count = 0;
std::uint64_t peak_pointer_count = 0;

// Called once by out_of_memory just before exit(1); a handler that returns still ends the process.
MemoryExhaustedHandler exhausted_handler = nullptr;
std::int32_t exhausted_argument = 0;

// Backs the pointer MemoryStatisticsText returns, so each call overwrites the text of the previous
// one.
char statistics_text[512];

// Largest byte count a request may reach, so every block size fits in 32 bits; 0x10000 elements of
// 0x10000 bytes make 2^32 and take the out-of-memory path.
constexpr std::uint64_t kMaxBytes = 0xFFFFFFFFu;

// Adds a new block's usable size and one pointer, raising the peaks when passed;
// malloc_usable_size is read before the lock is taken.
void count_block(void* block) {
  const std::uint64_t usable = malloc_usable_size(block);
  const std::lock_guard<std::mutex> lock(statistics_mutex);
  act_use += usable;
  if (act_use > peak_use) peak_use = act_use;
  pointer_count += 1;
  if (pointer_count > peak_pointer_count) peak_pointer_count = pointer_count;
}

void uncount_block(void* block) {
  const std::uint64_t usable = malloc_usable_size(block);
  const std::lock_guard<std::mutex> lock(statistics_mutex);
  act_use -= usable;  // wraps around when more is released than was counted
  pointer_count -= 1;
}

// The message is built in fixed buffers: this path must not allocate.
[[noreturn]] void out_of_memory(const char* function, std::uint64_t bytes, const char* file, unsigned long line) {
  char message[512];
  int length = std::snprintf(message, sizeof message, "Error: %s - Insufficient memory, size requested %lu !!\n",
                             function, static_cast<unsigned long>(bytes));
  // The source location is added only when a name was given and the first part fit; the library's
  // own calls pass null and get the short message.
  if (file != nullptr && length > 0 && static_cast<std::size_t>(length) < sizeof message) {
    static const char kFrom[] = "       Requested from file ";
    char at_line[48];
    const int tail = std::snprintf(at_line, sizeof at_line, " at line %lu", line);
    // Shorten an overlong file name so that the line number still fits.
    const std::size_t room =
        sizeof message - static_cast<std::size_t>(length) - (sizeof kFrom - 1) - static_cast<std::size_t>(tail) - 1;
    const std::size_t name_length = std::min(std::strlen(file), room);
    std::snprintf(message + length, sizeof message - static_cast<std::size_t>(length), "%s%.*s%s", kFrom,
                  static_cast<int>(name_length), file, at_line);
  }
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  // Only failures reported under GetMemory's name, including those from DuplicateString, also
  // print the statistics.
  if (std::strcmp(function, "GetMemory") == 0) {
    std::fputs(MemoryStatisticsText(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
  if (exhausted_handler != nullptr) exhausted_handler(exhausted_argument);
  std::exit(1);
}

}  // namespace

void* GetMemory(std::uint32_t size, std::uint32_t count, const char* file, unsigned long line) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
  // A zero product returns null without touching the counters, so a zero size or count is not an
  // error.
  if (bytes == 0) return nullptr;
  if (bytes > kMaxBytes) out_of_memory("GetMemory", bytes, file, line);
  void* block = std::calloc(1, bytes);
  if (block == nullptr) out_of_memory("GetMemory", bytes, file, line);
  count_block(block);
  return block;
}

void* ReallocateMemory(void* block, std::uint32_t size, std::uint32_t new_count, std::uint32_t old_count,
                       const char* file, unsigned long line) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(size) * new_count;
  // The limit is checked before the zero case, so an oversized request ends the process even with
  // a null block.
  if (bytes > kMaxBytes) out_of_memory("ReallocateMemory", bytes, file, line);
  if (bytes == 0) {
    FreeMemoryBlock(&block, file, line);
    return nullptr;
  }
  // The old block is uncounted before realloc, which may free or move it; its usable size cannot
  // be read afterwards.
  if (block != nullptr) uncount_block(block);
  void* resized = std::realloc(block, bytes);
  if (resized == nullptr) out_of_memory("ReallocateMemory", bytes, file, line);
  count_block(resized);
  // Example: size 8, old_count 2 and new_count 5 keep bytes 0..15 and zero the 24 bytes from 16 to
  // 39; a shrink or kNoZeroFill fills nothing.
  if (old_count != kNoZeroFill && new_count > old_count) {
    const std::uint64_t kept = static_cast<std::uint64_t>(size) * old_count;
    std::memset(static_cast<char*>(resized) + kept, 0, bytes - kept);
  }
  return resized;
}

void FreeMemoryBlock(void** variable, const char*, unsigned long) {
  if (variable == nullptr) return;
  // The variable is cleared before anything else, so it never keeps the released address.
  void* block = *variable;
  *variable = nullptr;
  if (block == nullptr) return;
  const std::uint64_t usable = malloc_usable_size(block);
  std::uint64_t counted = 0;
  {
    const std::lock_guard<std::mutex> lock(statistics_mutex);
    // The usage before this release is kept for the check below, since the subtraction may wrap.
    counted = act_use;
    act_use -= usable;  // wraps around when more is released than was counted
    pointer_count -= 1;
  }
  // A block larger than the counted usage was not counted here.
  if (usable > counted) {
    std::fprintf(stderr, "errfree: 0x%lX, size = %lu, act_use = %lu\n", reinterpret_cast<unsigned long>(block),
                 static_cast<unsigned long>(usable), static_cast<unsigned long>(counted & 0xFFFFFFFFu));
  }
  std::free(block);
}

char* DuplicateString(const char* text, const char* file, unsigned long line) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::strlen(text);
  // The terminator's extra byte must also fit 32 bits, so a length at kMaxBytes is rejected here
  // under GetMemory's name.
  if (length >= kMaxBytes) out_of_memory("GetMemory", static_cast<std::uint64_t>(length) + 1, file, line);
  char* copy = static_cast<char*>(GetMemory(1, static_cast<std::uint32_t>(length) + 1, file, line));
  std::memcpy(copy, text, length + 1);
  return copy;
}

void* DuplicateMemory(const void* source, std::uint32_t length, const char* file, unsigned long line) {
  if (source == nullptr || length == 0) return nullptr;
  void* copy = GetMemory(1, length, file, line);
  std::memcpy(copy, source, length);
  return copy;
}

std::uint32_t AppendMemoryBlock(void** variable, std::uint32_t count, std::uint32_t size, std::uint32_t added,
                                const void* source, const char* file, unsigned long line) {
  // The element count is checked in 64 bits first; a byte count over 32 bits is then caught inside
  // ReallocateMemory.
  const std::uint64_t total = static_cast<std::uint64_t>(count) + added;
  if (total > kMaxBytes) out_of_memory("ReallocateMemory", total * size, file, line);
  // Passing count as the old count zero-fills the added elements, so with a null source they stay
  // zero; a total of 0 frees the block and stores null.
  void* grown = ReallocateMemory(*variable, size, static_cast<std::uint32_t>(total), count, file, line);
  if (grown != nullptr && source != nullptr && added > 0) {
    std::memcpy(static_cast<char*>(grown) + static_cast<std::size_t>(count) * size, source,
                static_cast<std::size_t>(added) * size);
  }
  *variable = grown;
  return static_cast<std::uint32_t>(total);
}

void* EnsureMemory(void* block, std::uint32_t size, std::uint32_t needed, std::uint32_t* capacity, const char* file,
                   unsigned long line) {
  // A null capacity or one already large enough returns the block unchanged; growth is to exactly
  // `needed`, not by doubling.
  if (capacity == nullptr || *capacity >= needed) return block;
  // With capacity 0 the block is ignored and a fresh one made; otherwise the elements from the old
  // capacity up are zero-filled.
  void* result = *capacity == 0 ? GetMemory(size, needed, file, line)
                                : ReallocateMemory(block, size, needed, *capacity, file, line);
  *capacity = needed;
  return result;
}

void ClearMemory(void* block, std::uint32_t size, std::uint32_t count) {
  if (block == nullptr) return;
  std::memset(block, 0, static_cast<std::size_t>(size) * count);
}

void ShiftMemory(void* buffer, std::uint32_t first, std::uint32_t last, std::int32_t distance) {
  if (buffer == nullptr || last < first || distance == 0) return;
  // A target before the start of the buffer is never valid.
  if (distance < 0 && static_cast<std::uint64_t>(-static_cast<std::int64_t>(distance)) > first) return;
  char* bytes = static_cast<char*>(buffer);
  // Inclusive range: first 4, last 9 and distance -2 move six bytes to offsets 2..7; memmove
  // allows source and target to overlap.
  const std::size_t length = static_cast<std::size_t>(last) - first + 1;
  std::memmove(bytes + static_cast<std::int64_t>(first) + distance, bytes + first, length);
}

void SetMemoryExhaustedHandler(MemoryExhaustedHandler handler, std::int32_t argument) {
  exhausted_handler = handler;
  exhausted_argument = argument;
}

const char* MemoryStatisticsText() {
  unsigned long long use = 0, peak = 0, pointers = 0, peak_pointers = 0;
  {
    const std::lock_guard<std::mutex> lock(statistics_mutex);
    // Copied under the lock so that the formatted text shows one consistent set of counters.
    use = act_use;
    peak = peak_use;
    pointers = pointer_count;
    peak_pointers = peak_pointer_count;
  }
  std::snprintf(statistics_text, sizeof statistics_text,
                "Memory statistics: \n"
                " - Current Memory Usage  : %21llu Bytes\n"
                " - Peak    Memory Usage  : %21llu Bytes\n"
                " - Current Pointer Count : %21llu\n"
                " - Peak    Pointer Count : %21llu",
                use, peak, pointers, peak_pointers);
  return statistics_text;
}

namespace {
// Takes a reference so the read happens under the lock; the cast keeps only the low 32 bits, so
// counts of 2^32 or more wrap in these readers.
std::uint32_t low_bits(const std::uint64_t& counter) {
  const std::lock_guard<std::mutex> lock(statistics_mutex);
  return static_cast<std::uint32_t>(counter);
}
}  // namespace

std::uint32_t CurrentMemoryUsage() { return low_bits(act_use); }
std::uint32_t PeakMemoryUsage() { return low_bits(peak_use); }
std::uint32_t CurrentPointerCount() { return low_bits(pointer_count); }
std::uint32_t PeakPointerCount() { return low_bits(peak_pointer_count); }
