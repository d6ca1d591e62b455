/*
 * Checks the zero-filling allocation helpers: GetMemo clears a new block, RealloMemo resizes and
 * keeps the head, FreeMemo releases a block and nulls the caller's pointer, and StringMemo copies
 * a C string. A size that cannot be allocated prints the helper's name and byte count and ends the
 * process with exit code 1.
 */
#include "run/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

TEST(MemoryHelpers, GetMemoGivesZeroFilledBlock) {
  auto* block = static_cast<unsigned char*>(GetMemo(8, 16));
  // 8 times 16 gives 128 bytes, and every one of them must read zero.
  for (int i = 0; i < 128; ++i) ASSERT_EQ(block[i], 0) << i;
  FreeMemo(block);
  EXPECT_EQ(block, nullptr);
}

TEST(MemoryHelpers, ReallocGrowsWithZeroTailAndKeepsHead) {
  int* values = static_cast<int*>(GetMemo(sizeof(int), 3));
  values[0] = 7;
  values[1] = 8;
  values[2] = 9;
  // The arguments are element size, new count and old count: growing from 3 to 5 ints keeps 7, 8,
  // 9 and zeroes the two new ints.
  values = static_cast<int*>(RealloMemo(values, sizeof(int), 5, 3));
  EXPECT_EQ(values[0], 7);
  EXPECT_EQ(values[1], 8);
  EXPECT_EQ(values[2], 9);
  EXPECT_EQ(values[3], 0);
  EXPECT_EQ(values[4], 0);
  values = static_cast<int*>(RealloMemo(values, sizeof(int), 3, 5));
  EXPECT_EQ(values[2], 9);
  // A new count of 0 yields null, so values is not used again afterwards.
  EXPECT_EQ(RealloMemo(values, sizeof(int), 0, 3), nullptr);
}

TEST(MemoryHelpers, ReallocOfNullAllocatesZeroFilled) {
  auto* block = static_cast<char*>(RealloMemo(nullptr, 1, 4, 0));
  EXPECT_EQ(std::memcmp(block, "\0\0\0\0", 4), 0);
  FreeMemo(block);
}

TEST(MemoryHelpers, FreeMemoOfNullDoesNothing) {
  char* block = nullptr;
  FreeMemo(block);
  EXPECT_EQ(block, nullptr);
}

TEST(MemoryHelpers, StringMemoCopies) {
  EXPECT_EQ(StringMemo(nullptr), nullptr);
  char* empty = StringMemo("");
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  char* copy = StringMemo("abc");
  EXPECT_STREQ(copy, "abc");
  FreeMemo(empty);
  FreeMemo(copy);
}

TEST(MemoryHelpersDeathTest, ImpossibleRequestsEndTheRun) {
  // -1 times 16 is reported as -16 bytes; (1 << 30) squared is 2^60 = 1152921504606846976 bytes,
  // more than can be allocated.
  EXPECT_EXIT(GetMemo(-1, 16), testing::ExitedWithCode(1), "Error in GetMemo: Can't allocate memory: -16 !");
  EXPECT_EXIT(RealloMemo(nullptr, 1 << 30, 1 << 30, 0), testing::ExitedWithCode(1),
              "Error in RealloMemo: Can't allocate memory: 1152921504606846976 !");
}
