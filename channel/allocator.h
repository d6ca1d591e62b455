// The channel library's own allocator: zero-filled blocks, usage statistics
// and an out-of-memory path that ends the process. Blocks from here are
// released only here, never by the program's memory helpers (and the reverse).
//
// Sizes and counts are unsigned 32-bit numbers; a request whose byte count
// does not fit in 32 bits takes the out-of-memory path. Every operation that
// allocates takes the requesting source file and line as its last arguments
// (the library's own calls pass a null name and line 0); the name appears
// only in the out-of-memory message.
#pragma once

#include <cstdint>
#include <type_traits>

// Passed as the old count of ReallocateMemory: fill nothing.
inline constexpr std::uint32_t kNoZeroFill = 0xFFFFFFFFu;

using MemoryExhaustedHandler = void (*)(std::int32_t argument);

// A zero-filled, counted block of size * count bytes; null when that is 0.
void* GetMemory(std::uint32_t size, std::uint32_t count, const char* file, unsigned long line);
// Resizes `block` (null: allocates) to size * new_count bytes and zero-fills the
// elements from old_count to new_count unless old_count is kNoZeroFill. A
// byte count of 0 releases the block and gives null.
void* ReallocateMemory(void* block, std::uint32_t size, std::uint32_t new_count, std::uint32_t old_count,
                       const char* file, unsigned long line);
// A counted copy of the text; null for null.
char* DuplicateString(const char* text, const char* file, unsigned long line);
// A counted copy of `length` bytes; null when the source is null or length 0.
void* DuplicateMemory(const void* source, std::uint32_t length, const char* file, unsigned long line);
// Returns the block, resized (or made) to hold `needed` elements when the
// capacity is below that; the capacity then becomes `needed`.
void* EnsureMemory(void* block, std::uint32_t size, std::uint32_t needed, std::uint32_t* capacity, const char* file,
                   unsigned long line);
// Sets size * count bytes to 0; nothing for a null block.
void ClearMemory(void* block, std::uint32_t size, std::uint32_t count);
// Moves the bytes first..last (inclusive) of `buffer` by `distance` positions.
void ShiftMemory(void* buffer, std::uint32_t first, std::uint32_t last, std::int32_t distance);

void SetMemoryExhaustedHandler(MemoryExhaustedHandler handler, std::int32_t argument);
// Formats the statistics into a static buffer and returns it.
const char* MemoryStatisticsText();
// Low 32 bits of the counters.
std::uint32_t CurrentMemoryUsage();
std::uint32_t PeakMemoryUsage();
std::uint32_t CurrentPointerCount();
std::uint32_t PeakPointerCount();

// The untyped forms behind FreeMemory and AppendMemory.
void FreeMemoryBlock(void** variable, const char* file, unsigned long line);
std::uint32_t AppendMemoryBlock(void** variable, std::uint32_t count, std::uint32_t size, std::uint32_t added,
                                const void* source, const char* file, unsigned long line);

// Frees the block that `*variable` holds (if any), uncounts it and sets the
// variable to null.
template <class T>
void FreeMemory(T** variable, const char* file, unsigned long line) {
  void* block = const_cast<void*>(static_cast<const void*>(*variable));
  FreeMemoryBlock(&block, file, line);
  *variable = nullptr;
}

// Grows `*variable` from count to count + added elements of `size` bytes,
// copies the added elements from `source` behind the old ones and returns
// count + added.
template <class T>
std::uint32_t AppendMemory(T** variable, std::uint32_t count, std::uint32_t size, std::uint32_t added,
                           const void* source, const char* file, unsigned long line) {
  void* block = const_cast<void*>(static_cast<const void*>(*variable));
  const std::uint32_t total = AppendMemoryBlock(&block, count, size, added, source, file, line);
  *variable = static_cast<T*>(block);
  return total;
}
