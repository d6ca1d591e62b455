// The program's allocation helpers: every failure ends the run with a message,
// so no caller tests for it. Memory from these helpers is released only by
// FreeMemo / RealloMemo, never by the channel library's allocator.
//
// The run keeps its records in std containers, and no part of the program
// calls GetMemo, RealloMemo, StringMemo or FreeMemo today: they are the
// helpers for a raw, zero-filled block (a buffer handed to C code) that must
// fail like the rest of the run when memory runs out
// (process/out_of_memory.h).
#pragma once

#include <cstddef>
#include <type_traits>

// A zero-filled block of size * count bytes.
void* GetMemo(int size, int count);
// Resizes an array from old_count to new_count elements of `size` bytes; new
// elements are zero-filled. A new size of 0 releases the block and gives null.
void* RealloMemo(void* block, int size, int new_count, int old_count);
// A heap copy of a text; null for null.
char* StringMemo(const char* text);
void FreeMemoBlock(void* block);

// Releases the block a pointer variable holds and sets the variable to null.
template <class T>
void FreeMemo(T*& block) {
  if (block != nullptr) {
    FreeMemoBlock(static_cast<void*>(const_cast<std::remove_const_t<T>*>(block)));
    block = nullptr;
  }
}
