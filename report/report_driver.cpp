#include "report/report_driver.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "plot/render.h"
#include "report/curve_files.h"
#include "report/html/page_files.h"
#include "report/html/pages.h"
#include "report/html/summary_pages.h"
#include "report/output_directories.h"
#include "report/output_file.h"
#include "report/postprocessors/postprocessor.h"
#include "run/messages.h"
#include "run/model.h"
#include "run/output_names.h"
#include "run/rated_records.h"

namespace {

// The directories every report writes into, in the order they are made.
constexpr const char* kReportDirectories[] = {kCurvesDirectory, kHtmlDirectory, kImagesDirectory};

// The installation's table-sorting script, every whole line followed by an
// empty one. A missing script is no error.
void copy_sort_script() {
  std::ifstream source(template_path(kSortScriptName), std::ios::binary);
  if (!source) return;
  const std::string script{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
  OutputFile copy(html_file_path(kSortScriptName));
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    end = end == std::string::npos ? script.size() : end + 1;
    copy.write(std::string_view(script).substr(start, end - start));
    copy.write("\n");
    start = end;
  }
  copy.close();
}

// Subloadcase pages are needed wherever a loadcase holds no signals: the
// print page joins them in, whatever the loadcase template lists.
bool any_loadcase_without_signals() {
  for (const Loadcase& loadcase : global_state->loadcases) {
    if (loadcase.signals.empty()) return true;
  }
  return false;
}

// The templates in the order the pages read them; the subcase template only
// when subcase pages will be written.
void check_templates() {
  read_template("mainTPL.html", TemplateFailure::kMainPage);
  read_template("loadcaseTPL.html", TemplateFailure::kOtherPage);
  if (any_loadcase_without_signals() && any_subloadcase(*global_state)) {
    read_template("subcaseTPL.html", TemplateFailure::kOtherPage);
  }
  read_template("signalTPL.html", TemplateFailure::kOtherPage);
  read_template("biofidelityTPL.html", TemplateFailure::kOtherPage);
}

}  // namespace

void check_report_can_be_written() {
  for (const char* directory : kReportDirectories) check_output_directory_name(directory);
  if (const char* directory = postprocessor_directory()) check_output_directory_name(directory);
  check_templates();
  check_postprocessor_program();
}

void write_report_outputs() {
  log_progress("HTML-Output\n");
  for (const char* directory : kReportDirectories) create_output_directory(directory);
  copy_sort_script();
  // The post-processor's directory (and Pamview's settings) come before the curve files.
  const std::optional<CreatedPvCustom> pv_custom = create_postprocessor_directory();

  log_progress("Writing curve files\n");
  for_each_rated_record(*global_state, write_signal_curve_files);

  log_progress("Writing HTML main page\n");
  write_main_page();
  log_progress("Writing HTML loadcase pages\n");
  write_loadcase_pages();
  if (any_loadcase_without_signals()) {
    log_progress("Writing HTML subcase pages\n");
    write_subcase_pages();
  }
  log_progress("Writing HTML signal pages\n");
  write_signal_pages();
  log_progress("Writing HTML print pages\n");
  write_all_pages();

  // The images come last: drawing a signal's chart rewrites its
  // Signal::plot_y_min/max to the range of the drawn data, while the curve
  // files (the interval-end lines) and the command files must read the range
  // the rating left, so they are written first.
  if (global_state->postprocessor_configured == 0) {
    log_progress("Creating images\n");
    render_all_images(*global_state);
    return;
  }
  log_progress("Writing session files and starting postprocessor\n");
  write_and_run_postprocessor(pv_custom);
}
