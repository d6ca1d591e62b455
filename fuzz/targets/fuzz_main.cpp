// The libFuzzer entry of one target, chosen by ZELK_FUZZ_TARGET.
#include <cstdlib>
#include <cstring>

#include "fuzz/harness/fuzz_targets.h"

namespace {

fuzz::Entry target_entry() {
  for (const fuzz::Target& target : fuzz::kTargets) {
    if (std::strcmp(target.name, ZELK_FUZZ_TARGET) == 0) return target.entry;
  }
  std::abort();
}

const fuzz::Entry entry = target_entry();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return entry(data, size); }
