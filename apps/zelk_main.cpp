#include "apps/zelk_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "process/ending_signals.h"
#include "process/out_of_memory.h"
#include "process/record_files.h"
#include "process/standard_descriptors.h"
#include "process/started_programs.h"
#include "rating/corridor_files.h"
#include "rating/corridor_rating.h"
#include "rating/cross_correlation.h"
#include "rating/iso9790.h"
#include "rating/read_curves.h"
#include "rating/report_curves.h"
#include "rating/total_rating.h"
#include "report/output_directories.h"
#include "report/report_driver.h"
#include "report/results_file.h"
#include "report/results_file_checks.h"
#include "report/run_inputs.h"
#include "run/config.h"
#include "run/control_file.h"
#include "run/messages.h"
#include "run/model.h"
#include "run/output_names.h"
#include "run/rated_records.h"
#include "run/startup_files.h"
#include "run/text.h"
#include "run/units.h"
#include "run/version.h"
#include "run/weights.h"

namespace {

void print_usage() {
  std::fputs(
      "Usage: program 'control file'\n"
      "[-b  start browser]\n"
      "[-h  html-file name]\n"
      "[-i  installation path]\n"
      "[-o  output file name\n"
      "[-p  no html output]\n",
      stderr);
}

bool is_readable(const std::string& path) { return open_file(path) != nullptr; }

// Options follow the control file; an option is named by its second
// character alone, and one without its value is ignored.
void read_options(int argc, char** argv, GlobalState& state) {
  Text html_page;
  Text results_file;
  for (int i = 2; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] != '-' || argument[1] == '\0') continue;
    const bool has_value = i + 1 < argc;
    switch (argument[1]) {
      case 'b':
        state.start_browser = true;
        break;
      case 'p':
        state.no_report = true;
        break;
      case 'h':
        if (has_value) html_page = argv[++i];
        break;
      case 'i':
        if (has_value) state.install_path = argv[++i];
        break;
      case 'o':
        if (has_value) results_file = argv[++i];
        break;
      default:
        break;
    }
  }
  state.html_main_page = html_page.value_or("result_zelk.html");
  state.results_file = results_file.value_or("result_zelk.txt");
  state.results_file_default = !results_file;
}

// The main page lives in "html/" beside the pages the report names itself:
// its name must stay inside that directory and must not replace one of them.
void check_html_page_name(const std::string& name) {
  const bool plain =
      !name.empty() && name != "." && name != ".." &&
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") == std::string::npos;
  if (!plain) {
    fatal_error("Error: The HTML page name '" + name +
                "' given with -h must be a plain file name of letters, digits, '.', '_' and '-'");
  }
  if (is_report_page_name(name)) {
    fatal_error("Error: The HTML page name '" + name + "' given with -h is the name of another page of the report");
  }
}

// Runs `work` on every record the run rates (run/rated_records.h). Each
// loadcase is logged after `loadcase_word`, and each subloadcase that rates
// it after "Subloadcase " (nothing is logged when the word is null).
template <class Work>
void work_on_rated_records(const char* loadcase_word, Work work) {
  const auto log_record = [loadcase_word](const char* word, const Loadcase& record) {
    if (loadcase_word == nullptr) return;
    log_progress(word);
    log_progress(record.name.value_or(""));
    log_progress("\n");
  };
  for_each_loadcase(*global_state, [&](Loadcase& loadcase, int number) {
    log_record(loadcase_word, loadcase);
    for_each_rated_record(loadcase, number, [&](Loadcase& record, const RecordPlace& place) {
      if (place.subloadcase != 0) log_record("Subloadcase ", record);
      work(record);
    });
  });
}

void rate_corridor_by_method(Loadcase& record) {
  switch (record.method) {
    case kMethodIso9790:
      rate_iso9790(record);
      break;
    case kMethodZelk:
      rate_corridor(record);
      break;
  }
}

// The browser gets the page path as one argument of its own: no shell sees
// the working directory or the page name. The run does not wait for it.
void start_browser(const std::string& browser, const std::string& page) {
  if (browser.empty()) return;
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  if (error) return;
  start_program({browser, cwd.string() + "/" + html_file_path(page)});
}

// The directory entry that `path` names: links in its directories
// resolved, a link at its last name not.
std::filesystem::path directory_entry(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return std::filesystem::weakly_canonical(absolute.parent_path(), error) / absolute.filename();
}

// A link or a further hard link at a run file's name is replaced, not
// truncated (process/record_files.h). The control file is lost either way when it is
// the run file's only name, and out of reach when it is given by the run
// file's name itself.
void refuse_control_file_as_run_file(const char* control_file) {
  namespace fs = std::filesystem;
  for (const char* run_file : {"zelk.log", "zelk.msg"}) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(run_file, error);
    if (error || !fs::exists(status)) continue;
    const bool named = directory_entry(control_file) == directory_entry(run_file);
    const bool only_name = fs::is_regular_file(status) && fs::hard_link_count(run_file, error) == 1 && !error &&
                           fs::equivalent(control_file, run_file, error);
    if (named || only_name) {
      fatal_error(strprintf("Error: Control file %s is the run's own %s; rename it", control_file, run_file));
    }
  }
}

// Without its log the run could not keep the directory to itself, and
// without either file it could not keep its records.
void require_run_file(const RunFileOpening& opening, const char* name) {
  if (opening.file != nullptr) return;
  const char* reason = opening.not_regular ? "not a regular file" : std::strerror(opening.error);
  fatal_error(strprintf("Error: Can't open %s (%s); remove it or run in another directory", name, reason));
}

}  // namespace

void read_run_inputs() {
  read_config_file();
  global_state->signal_types = std::make_unique<SignalTypeTable>();
  read_output_units_file();
  read_name_mapping_file();
  parse_control_file();
  compute_output_unit_factors();
}

void rate_run() {
  log_progress("Reading curve files:\n");
  work_on_rated_records("Loadcase ", read_loadcase_curves);

  log_progress("Checking weight factors\n");
  for (Loadcase& loadcase : global_state->loadcases) check_weight_factors(loadcase);
  check_loadcase_weights();

  log_progress("Reading corridor files\n");
  work_on_rated_records(nullptr, read_corridor_files);

  log_progress("Corridor correlation:\n");
  work_on_rated_records("loadcase ", [](Loadcase& record) {
    rate_corridor_by_method(record);
    if (global_state->no_report) release_report_curves(record);
  });

  log_progress("Cross correlation\n");
  work_on_rated_records("loadcase ", rate_cross_correlation);

  rate_total();
}

void read_and_rate_run() {
  read_run_inputs();
  rate_run();
}

int zelk_main(int argc, char** argv) {
  // Before any file is opened, so that none becomes standard error.
  open_closed_standard_descriptors();
  // Before anything sets a variable for the run itself (the renderer's for
  // Mesa): the programs the run starts get the environment it started with.
  keep_start_environment();
  static GlobalState state;
  global_state = &state;
  install_out_of_memory_handler();
  install_ending_signal_handlers();
  // The log and the message file are truncated at start-up: a control file
  // under one of their names would be lost before it is read.
  if (argc >= 2) refuse_control_file_as_run_file(argv[1]);
  // One run per working directory: a second one stops before it touches
  // any file of the first.
  const RunFileOpening log = open_log_file("zelk.log");
  if (log.in_use) {
    std::error_code error;
    const std::string directory = std::filesystem::current_path(error).string();
    fatal_error(strprintf("Error: Another zelk run is working in the directory %s (its zelk.log is locked)",
                          directory.c_str()));
  }
  require_run_file(log, "zelk.log");
  state.log_file = log.file;
  const RunFileOpening messages = open_message_file("zelk.msg");
  require_run_file(messages, "zelk.msg");
  state.message_file = messages.file;

  const char* install_path = std::getenv("INST_PATH");
  if (install_path == nullptr) fatal_error("Environement variable  'INST_PATH' not defined !");
  state.install_path = install_path;

  std::fprintf(stderr, "*** Zelk %s ***\n", kZelkVersion);
  if (log.unlocked) {
    print_message("Warning: zelk.log can't be locked on this file system; runs in this directory are not kept apart\n");
  }
  log_progress("Parsing command line arguments\n");
  if (argc < 2) {
    print_usage();
    return close_run_files(1);
  }
  state.control_file = argv[1];
  if (!is_readable(state.control_file)) {
    write_message_file("Error: File " + state.control_file);
    std::fprintf(stderr, "Error: File %s doesn't exist !\n", state.control_file.c_str());
    return close_run_files(1);
  }
  read_options(argc, argv, state);
  check_html_page_name(state.html_main_page);
  check_results_file_place(state.results_file);
  check_results_file();

  read_run_inputs();
  // What would stop the results or the report is found before the rating,
  // and before the previous report is removed.
  check_encrypted_results_file();
  if (!state.no_report) check_report_can_be_written();
  rate_run();
  check_outputs_spare_inputs();
  remove_output_directories();
  write_results_file();
  if (!state.no_report) write_report_outputs();

  log_run_end();
  if (state.start_browser && state.browser) start_browser(*state.browser, state.html_main_page);
  return close_run_files(0);
}
