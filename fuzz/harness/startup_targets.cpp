// The control file and the installation's configuration files.
#include "fuzz/harness/fuzz_run.h"
#include "fuzz/harness/fuzz_targets.h"
#include "run/config.h"
#include "run/control_file.h"
#include "run/model.h"
#include "run/startup_files.h"
#include "run/units.h"

namespace fuzz {

namespace {

// Everything after the first occurrence becomes answers.txt, which is read as standard input.
constexpr std::string_view kAnswersSeparator = "\n==zelk-fuzz-answers==\n";

}  // namespace

int control_file_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = as_text(data, size);
  const std::size_t separator = text.find(kAnswersSeparator);
  std::string answers;
  // Without the separator, answers stays empty and substr(0, npos) keeps the whole input as the
  // control file.
  if (separator != std::string_view::npos) answers = std::string(text.substr(separator + kAnswersSeparator.size()));
  // The data files that the seeds name exist, so that the blocks after
  // DATAFILES are reached.
  const std::vector<InputFile> files = {{"zelk.ctl", std::string(text.substr(0, separator))},
                                        {"answers.txt", std::move(answers)},
                                        {"curves/test1.dat", ""},
                                        {"curves/test2.dat", ""},
                                        {"curves/sim.dat", ""}};
  run_in_work_directory(
      files,
      [] {
        // This is a relative name, which resolves because work runs with the work directory as the
        // current directory.
        global_state->control_file = "zelk.ctl";
        parse_control_file();
      },
      "answers.txt");
  return 0;
}

int zelk_cfg_input(const std::uint8_t* data, std::size_t size) {
  // write_files creates the config subdirectory before the file.
  run_in_work_directory({{"config/zelk.cfg", std::string(as_text(data, size))}}, [] { read_config_file(); });
  return 0;
}

int output_units_input(const std::uint8_t* data, std::size_t size) {
  run_in_work_directory({{"config/output_units.txt", std::string(as_text(data, size))}}, [] {
    read_output_units_file();
    // The factors are computed from the units just parsed, so fuzzed units reach that code too.
    compute_output_unit_factors();
  });
  return 0;
}

int name_mapping_input(const std::uint8_t* data, std::size_t size) {
  run_in_work_directory({{"name_mapping.txt", std::string(as_text(data, size))}}, [] { read_name_mapping_file(); });
  return 0;
}

}  // namespace fuzz
