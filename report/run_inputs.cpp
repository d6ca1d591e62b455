/*
 * Gathers every path the run reads and ends the run when an output is the same file as one of
 * them. Inputs are the control and parameter files, every data and corridor file through all
 * subloadcases, the files recorded while reading, a local name mapping, and the installation's
 * configuration and templates when an install path is known. Files are compared by identity after
 * links are resolved. A path that leads to no file has no identity and so matches nothing.
 */
#include "report/run_inputs.h"

#include <filesystem>
#include <optional>

#include "report/file_identity.h"
#include "report/html/page_files.h"
#include "run/messages.h"
#include "run/model.h"
#include "run/output_names.h"

namespace fs = std::filesystem;

namespace {

// Installation files: the configuration below the installation directory,
// and the page templates and the table-sorting script in its template
// directory.
constexpr const char* kConfigFiles[] = {"config/zelk.cfg", "config/output_units.txt", "config/name_mapping.txt"};
// Every template is listed, whether or not this run reads it; add_if_present keeps only those that
// exist.
constexpr const char* kTemplateFiles[] = {
    "mainTPL.html", "loadcaseTPL.html", "subcaseTPL.html", "signalTPL.html", "biofidelityTPL.html", kSortScriptName,
};

// Absent or empty paths are skipped.
void add_path(std::vector<std::string>& paths, const Text& path) {
  if (path && !path->empty()) paths.push_back(*path);
}

void add_record_inputs(std::vector<std::string>& paths, const Loadcase& record) {
  for (const DataFile& file : record.data_files) add_path(paths, file.path);
  for (const Signal& signal : record.signals) add_path(paths, signal.corridor_file);
  // Recurses, so subloadcases at any depth contribute their files.
  for (const Loadcase& sub : record.subloadcases) add_record_inputs(paths, sub);
}

void add_if_present(std::vector<std::string>& paths, const std::string& path) {
  std::error_code error;
  // symlink_status makes a link that leads nowhere count as present; an error counts as absent.
  if (fs::exists(fs::symlink_status(path, error))) paths.push_back(path);
}

// The file a path leads to, links followed; none when there is none. ".."
// after a directory that does not exist yet counts as written
// ("html/../run.ctl" is "run.ctl" once "html" is made).
std::optional<FileIdentity> written_identity(const std::string& path) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(path, error);
  // When canonicalising fails, the path is looked up as given.
  return identity_of(error ? path : resolved.string());
}

void check_output(const std::string& output, const char* what, const std::vector<std::string>& inputs,
                  bool own_file = false) {
  // The run's fixed names use own_file_identity, since a link there is replaced rather than
  // followed.
  const std::optional<FileIdentity> written = own_file ? own_file_identity(output) : written_identity(output);
  // An output that does not exist yet cannot be an input.
  if (!written) return;
  for (const std::string& input : inputs) {
    // Each input is resolved the same way. The first match ends the run, naming the input as the
    // run named it.
    if (written_identity(input) == written) {
      fatal_error(strprintf("Error: %s %s is an input of this run (%s); choose another name", what, output.c_str(),
                            input.c_str()));
    }
  }
}

}  // namespace

std::vector<std::string> run_input_files() {
  const GlobalState& state = *global_state;
  std::vector<std::string> paths;
  if (!state.control_file.empty()) paths.push_back(state.control_file);
  add_path(paths, state.parameter_file_path);
  for (const Loadcase& loadcase : state.loadcases) add_record_inputs(paths, loadcase);
  paths.insert(paths.end(), state.files_read.begin(), state.files_read.end());
  add_if_present(paths, "name_mapping.txt");
  if (!state.install_path.empty()) {
    for (const char* file : kConfigFiles) add_if_present(paths, state.install_path + "/" + file);
    for (const char* file : kTemplateFiles) add_if_present(paths, template_path(file));
  }
  return paths;
}

void check_outputs_spare_inputs() {
  const std::vector<std::string> inputs = run_input_files();
  // The results file counts as the run's own only under its default name.
  check_output(global_state->results_file, "Results file", inputs, global_state->results_file_default);
  if (global_state->parameters_encrypted) check_output("result_zelk.enc", "Encrypted results file", inputs, true);
  // The main page is checked only when a report will be written.
  if (!global_state->no_report) check_output(html_file_path(global_state->html_main_page), "HTML main page", inputs);
}
