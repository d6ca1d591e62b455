// Every saved fuzz finding (fuzz/regressions/<target>/) and every seed
// (fuzz/corpus/<target>/) goes through its target's entry, as libFuzzer
// hands it over: none may crash, hang, trip a sanitizer or make a single
// allocation above the fuzzers' malloc limit.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/harness/fuzz_targets.h"
#include "tests/fuzz/allocation_watch.h"
#include "tests/support/files.h"

namespace {

// As tools/fuzz.sh runs the fuzzers (-malloc_limit_mb).
constexpr std::size_t kMallocLimit = std::size_t{512} << 20;

struct SavedInput {
  const fuzz::Target* target;
  std::filesystem::path path;
};

void PrintTo(const SavedInput& input, std::ostream* out) { *out << input.path.string(); }

std::vector<SavedInput> saved_inputs(const char* folder) {
  std::vector<SavedInput> inputs;
  for (const fuzz::Target& target : fuzz::kTargets) {
    const std::filesystem::path directory = test_support::source_dir() / "fuzz" / folder / target.name;
    if (!std::filesystem::is_directory(directory)) continue;
    for (const std::string& name : test_support::list_files(directory)) inputs.push_back({&target, directory / name});
  }
  return inputs;
}

std::string test_name(const testing::TestParamInfo<SavedInput>& info) {
  std::string name = std::string(info.param.target->name) + "_" + info.param.path.filename().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

class FuzzInput : public testing::TestWithParam<SavedInput> {};

TEST_P(FuzzInput, RunsToAnEndOfItsOwn) {
  const std::string content = test_support::read_file(GetParam().path);
  allocation_watch::reset();
  EXPECT_EQ(GetParam().target->entry(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()), 0);
  EXPECT_LT(allocation_watch::largest(), kMallocLimit);
}

INSTANTIATE_TEST_SUITE_P(Regression, FuzzInput, testing::ValuesIn(saved_inputs("regressions")), test_name);
INSTANTIATE_TEST_SUITE_P(Seed, FuzzInput, testing::ValuesIn(saved_inputs("corpus")), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzInput);

}  // namespace
