#include "process/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "process/output_files.h"
#include "tests/support/files.h"

namespace {

// Like every failed run: the output files still open are removed, also
// where std::vector runs out of memory.
TEST(OutOfMemoryDeathTest, VectorOutOfMemoryEndsWithMessage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's operator new does not call the new handler";
#endif
  test_support::TempDir dir;
  EXPECT_EXIT(
      {
        install_out_of_memory_handler();
        const OpenOutput curve = open_output_file((dir / "lc1_sig1_exp.dat").string());
        std::fputs("XYDATA, 11HEAD0000H3ACXA\n", curve.file);
        std::fflush(curve.file);
        std::vector<char> huge;
        huge.reserve(std::size_t{1} << 60);
      },
      testing::ExitedWithCode(1), "Can't allocate memory");
  EXPECT_TRUE(test_support::list_files(dir.path()).empty());
}

}  // namespace
