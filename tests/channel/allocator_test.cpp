// The channel library's allocator: counted zero-filled blocks, resizing,
// helpers, and the out-of-memory path (in a child process).
#include "channel/allocator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A snapshot of the four allocator counters; tests compare snapshots because other tests in the
// same process leave their own counts behind.
struct Counters {
  std::uint32_t use, peak_use, pointers, peak_pointers;
};

Counters counters() { return {CurrentMemoryUsage(), PeakMemoryUsage(), CurrentPointerCount(), PeakPointerCount()}; }

// True when the bytes from index `from` up to, but not including, `to` are all zero.
bool all_zero(const void* block, std::size_t from, std::size_t to) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(ChannelAllocator, ZeroBytesGiveNullAndCountNothing) {
  const Counters before = counters();
  // The arguments are element size, then element count; a zero in either gives null without
  // touching any counter.
  EXPECT_EQ(GetMemory(8, 0, nullptr, 0), nullptr);
  EXPECT_EQ(GetMemory(0, 8, nullptr, 0), nullptr);
  const Counters after = counters();
  EXPECT_EQ(after.use, before.use);
  EXPECT_EQ(after.peak_use, before.peak_use);
  EXPECT_EQ(after.pointers, before.pointers);
  EXPECT_EQ(after.peak_pointers, before.peak_pointers);
}

TEST(ChannelAllocator, BlocksAreZeroFilledCountedAndUncounted) {
  const Counters before = counters();
  auto* block = static_cast<char*>(GetMemory(1, 10, nullptr, 0));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(all_zero(block, 0, 10));
  // Usage is counted in the bytes malloc_usable_size reports for the block, which can exceed the
  // 10 bytes requested.
  const std::size_t usable = malloc_usable_size(block);
  EXPECT_EQ(CurrentMemoryUsage(), before.use + usable);
  EXPECT_EQ(CurrentPointerCount(), before.pointers + 1);
  FreeMemory(&block, nullptr, 0);
  EXPECT_EQ(block, nullptr);
  const Counters after = counters();
  EXPECT_EQ(after.use, before.use);
  EXPECT_EQ(after.pointers, before.pointers);
  // Peaks are checked only as lower bounds, since earlier tests may have raised them further.
  EXPECT_GE(after.peak_use, before.use + usable);
  EXPECT_GE(after.peak_pointers, before.pointers + 1);
}

TEST(ChannelAllocator, FreeOfNullVariableKeepsNull) {
  const Counters before = counters();
  int* nothing = nullptr;
  FreeMemory(&nothing, nullptr, 0);
  EXPECT_EQ(nothing, nullptr);
  EXPECT_EQ(CurrentPointerCount(), before.pointers);
}

TEST(ChannelAllocator, ReallocateZeroFillsOnlyTheGrownTail) {
  const Counters before = counters();
  auto* values = static_cast<std::int32_t*>(GetMemory(4, 4, nullptr, 0));
  for (int i = 0; i < 4; ++i) values[i] = i + 1;
  // Growing from 4 to 8 elements keeps the first 4 values and zero-fills elements 4 to 7; the old
  // count tells where the fill starts.
  values = static_cast<std::int32_t*>(ReallocateMemory(values, 4, 8, 4, nullptr, 0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], i + 1);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(values[i], 0) << i;
  // Shrinking keeps the head; an old count of -1 fills nothing.
  values = static_cast<std::int32_t*>(ReallocateMemory(values, 4, 2, 4, nullptr, 0));
  EXPECT_EQ(values[1], 2);
  values[1] = 77;
  values = static_cast<std::int32_t*>(ReallocateMemory(values, 4, 3, kNoZeroFill, nullptr, 0));
  EXPECT_EQ(values[1], 77);
  EXPECT_EQ(CurrentPointerCount(), before.pointers + 1);
  // One pointer stays counted through all three resizes, and usage follows the usable size of the
  // latest block.
  EXPECT_EQ(CurrentMemoryUsage(), before.use + malloc_usable_size(values));
  // A byte count of 0 releases the block.
  EXPECT_EQ(ReallocateMemory(values, 4, 0, 3, nullptr, 0), nullptr);
  EXPECT_EQ(CurrentPointerCount(), before.pointers);
  EXPECT_EQ(CurrentMemoryUsage(), before.use);
}

TEST(ChannelAllocator, ReallocateOfNullAllocates) {
  const Counters before = counters();
  // A null block with an old count of 0 is a fresh allocation, with all 5 times 8 = 40 bytes zero.
  auto* block = static_cast<double*>(ReallocateMemory(nullptr, 8, 5, 0, nullptr, 0));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(all_zero(block, 0, 40));
  EXPECT_EQ(CurrentPointerCount(), before.pointers + 1);
  FreeMemory(&block, nullptr, 0);
  EXPECT_EQ(CurrentMemoryUsage(), before.use);
}

TEST(ChannelAllocator, AppendAndEnsure) {
  const Counters before = counters();
  auto* values = static_cast<std::int32_t*>(GetMemory(4, 5, nullptr, 0));
  for (int i = 0; i < 5; ++i) values[i] = 10 + i;
  const std::int32_t added[] = {7, 8, 9};
  // Appends 3 elements of 4 bytes after the existing 5; the result, 8, is the new element count.
  EXPECT_EQ(AppendMemory(&values, 5, 4, 3, added, nullptr, 0), 8u);
  const std::int32_t expected[] = {10, 11, 12, 13, 14, 7, 8, 9};
  EXPECT_EQ(std::memcmp(values, expected, sizeof expected), 0);

  std::uint32_t capacity = 10;
  // A capacity of 10 already covers 8 elements, so the same pointer comes back and the capacity is
  // unchanged.
  EXPECT_EQ(EnsureMemory(values, 4, 8, &capacity, nullptr, 0), values);
  EXPECT_EQ(capacity, 10u);
  capacity = 8;
  // A capacity of 8, below 12, grows the block to exactly 12 elements: the appended 9 survives,
  // and bytes 32 to 47, which are elements 8 to 11, are zero.
  values = static_cast<std::int32_t*>(EnsureMemory(values, 4, 12, &capacity, nullptr, 0));
  EXPECT_EQ(capacity, 12u);
  EXPECT_EQ(values[7], 9);
  EXPECT_TRUE(all_zero(values, 32, 48));
  FreeMemory(&values, nullptr, 0);

  std::uint32_t none = 0;
  // From null with a capacity of 0, it allocates and sets the capacity to the 3 asked for.
  void* fresh = EnsureMemory(nullptr, 2, 3, &none, nullptr, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(none, 3u);
  FreeMemory(&fresh, nullptr, 0);
  EXPECT_EQ(CurrentMemoryUsage(), before.use);
  EXPECT_EQ(CurrentPointerCount(), before.pointers);
}

TEST(ChannelAllocator, Duplicates) {
  const Counters before = counters();
  // A null source or a size of 0 gives null and counts nothing; DuplicateMemory copies the
  // embedded NUL like any other byte.
  EXPECT_EQ(DuplicateString(nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(DuplicateMemory(nullptr, 4, nullptr, 0), nullptr);
  EXPECT_EQ(DuplicateMemory("abcd", 0, nullptr, 0), nullptr);
  char* text = DuplicateString("channel", nullptr, 0);
  EXPECT_STREQ(text, "channel");
  void* bytes = DuplicateMemory("a\0b", 3, nullptr, 0);
  EXPECT_EQ(std::memcmp(bytes, "a\0b", 3), 0);
  EXPECT_EQ(CurrentPointerCount(), before.pointers + 2);
  FreeMemory(&text, nullptr, 0);
  FreeMemory(&bytes, nullptr, 0);
  EXPECT_EQ(CurrentMemoryUsage(), before.use);
}

TEST(ChannelAllocator, ClearAndShift) {
  struct Case {
    std::uint32_t first, last;
    std::int32_t distance;
    const char* expected;
  };
  // ShiftMemory moves bytes first to last, both included, by distance, and leaves the source bytes
  // it vacates as they were: moving 0..2 by 2 writes "abc" over 2..4 and gives "ababcfgh".
  const Case cases[] = {
      {0, 2, 2, "ababcfgh"},   // forward, overlapping
      {3, 5, -3, "defdefgh"},  // backward, overlapping
      {0, 7, 0, "abcdefgh"},   // no distance
      {4, 2, 1, "abcdefgh"},   // last below first
      {1, 2, -2, "abcdefgh"},  // would start before the buffer
  };
  // No distance, a last below first, or a target before index 0 each leave the buffer unchanged.
  for (const Case& c : cases) {
    char buffer[9] = "abcdefgh";
    ShiftMemory(buffer, c.first, c.last, c.distance);
    EXPECT_STREQ(buffer, c.expected) << c.first << " " << c.last << " " << c.distance;
  }
  ShiftMemory(nullptr, 0, 3, 1);
  char buffer[4] = {1, 2, 3, 4};
  // Clearing with 1 and 3 must zero index 2 and leave index 3 at 4.
  ClearMemory(buffer, 1, 3);
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(buffer[3], 4);
  ClearMemory(nullptr, 1, 3);
}

TEST(ChannelAllocator, CountersStayExactUnderThreads) {
  const Counters before = counters();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Four threads each allocate, resize and free 2000 blocks of varying count; the totals must
    // come back exactly, so no counter update may be lost between threads.
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        void* block = GetMemory(16, 1 + i % 7, nullptr, 0);
        block = ReallocateMemory(block, 16, 9, 1 + i % 7, nullptr, 0);
        FreeMemory(&block, nullptr, 0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(CurrentMemoryUsage(), before.use);
  EXPECT_EQ(CurrentPointerCount(), before.pointers);
}

TEST(ChannelAllocator, StatisticsText) {
  auto* block = static_cast<char*>(GetMemory(1, 100, nullptr, 0));
  char expected[512];
  // The expected text uses the live counter values, each right-aligned in 21 columns, with no
  // newline after the last line.
  std::snprintf(expected, sizeof expected,
                "Memory statistics: \n"
                " - Current Memory Usage  : %21u Bytes\n"
                " - Peak    Memory Usage  : %21u Bytes\n"
                " - Current Pointer Count : %21u\n"
                " - Peak    Pointer Count : %21u",
                CurrentMemoryUsage(), PeakMemoryUsage(), CurrentPointerCount(), PeakPointerCount());
  EXPECT_STREQ(MemoryStatisticsText(), expected);
  FreeMemory(&block, nullptr, 0);
}

// ---- the out-of-memory path, each in a child process ----

std::string statistics_now() { return MemoryStatisticsText(); }

// Prints its argument so the death test can check that the handler ran, and with which value.
void report_handler(std::int32_t argument) { std::fprintf(stderr, "handler %d\n", argument); }

TEST(ChannelAllocatorDeathTest, GetMemoryTooLargeEndsWithMessageAndStatistics) {
  // The child is forked here, so its counters are the ones read now.
  const std::string expected =
      "Error: GetMemory - Insufficient memory, size requested 4294967296 !!\n"
      "       Requested from file reader.cpp at line 42\n" +
      statistics_now() + "\n";
  // 65536 elements of 65536 bytes request 4294967296 bytes, a size beyond 32 bits that the message
  // prints in full; with a file name, the second line names it and the statistics follow.
  EXPECT_EXIT(GetMemory(65536, 65536, "reader.cpp", 42), testing::ExitedWithCode(1), testing::Eq(expected));
}

TEST(ChannelAllocatorDeathTest, ReallocateTooLargeHasNoStatisticsAndCallsTheHandler) {
  const std::string expected =
      "Error: ReallocateMemory - Insufficient memory, size requested 34359738360 !!\n"
      "\n"
      "handler 7\n";
  // Without a file name the origin line is empty and no statistics are printed; the handler set
  // beforehand runs after the message with its argument 7, and the exit code is still 1.
  EXPECT_EXIT(
      {
        SetMemoryExhaustedHandler(report_handler, 7);
        ReallocateMemory(nullptr, 8, 0xFFFFFFFFu, 0, nullptr, 0);
      },
      testing::ExitedWithCode(1), testing::Eq(expected));
}

TEST(ChannelAllocatorDeathTest, NegativeCountTakesTheOutOfMemoryPath) {
  // A count of -1 becomes 4294967295 as uint32, so 8 bytes each request 34359738360 bytes, and the
  // run ends like any other failed request.
  EXPECT_EXIT(GetMemory(8, static_cast<std::uint32_t>(-1), nullptr, 0), testing::ExitedWithCode(1),
              testing::StartsWith("Error: GetMemory - Insufficient memory, size requested 34359738360 !!\n"
                                  "\n"
                                  "Memory statistics: \n"));
}

TEST(ChannelAllocatorDeathTest, OverlongFileNameIsShortened) {
  const std::string file(2000, 'f');
  // A 2000-character file name is shortened so that the whole message stays within 512 characters
  // while its start, its end and the line number remain.
  EXPECT_EXIT(ReallocateMemory(nullptr, 65536, 65536, 0, file.c_str(), 1234567), testing::ExitedWithCode(1),
              testing::AllOf(testing::StartsWith("Error: ReallocateMemory - Insufficient memory, size requested "
                                                 "4294967296 !!\n       Requested from file ffff"),
                             testing::EndsWith("ffff at line 1234567\n"), testing::SizeIs(testing::Le(512u))));
}

TEST(ChannelAllocatorDeathTest, ReleasingAForeignBlockPrintsErrfree) {
  // A block from plain malloc is unknown to the counters; FreeMemory prints one errfree line with
  // its address, size and current usage, and exit code 0 shows that it still nulled the variable.
  EXPECT_EXIT(
      {
        void* foreign = std::malloc(CurrentMemoryUsage() + 4096u);
        FreeMemory(&foreign, nullptr, 0);
        std::exit(foreign == nullptr ? 0 : 2);
      },
      testing::ExitedWithCode(0), testing::ContainsRegex("^errfree: 0x[0-9A-F]+, size = [0-9]+, act_use = [0-9]+\n$"));
}

}  // namespace
