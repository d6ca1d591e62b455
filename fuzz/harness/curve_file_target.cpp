// Curve files of every layout through the one entry that reads them.
#include <vector>

#include "curve_input/curve_file.h"
#include "fuzz/harness/fuzz_run.h"
#include "fuzz/harness/fuzz_targets.h"
#include "run/model.h"

namespace fuzz {

int curve_file_input(const std::uint8_t* data, std::size_t size) {
  const std::vector<InputFile> files = split_files(as_text(data, size));
  const std::string path = files.front().name;
  run_in_work_directory(files, [&path] { read_curve_file(path); });
  return 0;
}

}  // namespace fuzz
