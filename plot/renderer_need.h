// The memory that Mesa's software renderer (llvmpipe) needs for the images
// of a run, counted before it starts: with less, it crashes, hangs in the
// read-back or draws images with axes or curves missing, and gives no error
// that could be caught.
#pragma once

#include <cstdint>

// The count LP_NUM_THREADS gives the renderer, read as llvmpipe reads it: a
// number as strtol reads it with base 0, kept as an unsigned int, at most
// 32; without digits (or unset) the count of `processors` when above 1, else
// 0. Each unit starts two threads.
int renderer_threads(const char* lp_num_threads, int processors);

// Whether Mesa keeps its shader cache with this MESA_SHADER_CACHE_DISABLE:
// unless it is 1, true, y or yes (in any case of letters).
bool shader_cache_on(const char* mesa_shader_cache_disable);

// The processors the process may run on (its CPU affinity), which llvmpipe
// counts for its default.
int processors_available();

// The address space of a new thread started with the default attributes:
// its stack (ulimit -s, 8 MiB as a rule) and its guard; 0 when they cannot
// be read.
std::uint64_t default_thread_space();

// What the image phase takes beyond what the run holds when it begins, with
// `threads` as renderer_threads gives them, each of whose two threads takes
// `thread_space`, and with or without the shader cache. The threads share
// the program's malloc arena. A need past the largest uint64_t (a stack
// limit such as 2^62 bytes) is the largest.
std::uint64_t renderer_need(int threads, bool shader_cache, std::uint64_t thread_space);
