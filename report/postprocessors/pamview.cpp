/*
 * Writes Pamview's csh scripts, one command file per signal and view, and the "PV.custom" settings
 * file. write_pamview_files first checks for a program, then writes a master script that lists
 * each loadcase script. Each loadcase script calls Pamview with -cmdf on the experiment and result
 * command files of its rated signals. Each command file holds a plot header (curve file, units,
 * axes), one attribute block per curve except the reference, and two print blocks, large image
 * then small. create_pv_custom runs before the master script and move_pv_custom after it, so the
 * file sits in the working directory while Pamview runs.
 */
#include "report/postprocessors/pamview.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "plot/axis_ranges.h"
#include "process/made_directories.h"
#include "process/output_files.h"
#include "report/curve_files.h"
#include "report/postprocessors/postprocessor_colors.h"
#include "report/postprocessors/scripts.h"
#include "run/curve_names.h"
#include "run/messages.h"
#include "run/output_names.h"
#include "run/rated_records.h"

namespace {

constexpr const char* kScriptExtension = ".sh";
constexpr const char* kCommandExtension = ".cmdf";
constexpr const char* kPvCustom = "PV.custom";

// Both bounds are strict, so a factor exactly at a bound does not match.
bool within(double factor, double low, double high) { return low < factor && factor < high; }

// Simulation and corridors get fixed colour texts, tests get their configured one, and all other
// roles get "0".
std::string curve_color(const CurveRecord& curve) {
  switch (curve.role) {
    case CurveRole::kTest:
      return test_color_text(*global_state->colors, curve.index);
    case CurveRole::kSimulation:
      return "11";
    case CurveRole::kInnerCorridor:
      return "12";
    case CurveRole::kOuterCorridor:
      return "13";
    case CurveRole::kMean:
    case CurveRole::kReference:
    case CurveRole::kIntervalStart:
    case CurveRole::kIntervalEnd:
      break;
  }
  return "0";
}

// The number in a curve's comment line: tests by their data file, then
// the mean, the corridor and the interval ends after the data files.
int curve_number(const CurveRecord& curve, SignalView view, int file_count) {
  // For example, with 3 data files in the experiment view, a corridor curve with index 0 gets 4,
  // the interval start gets 8 and the interval end gets 9. In the result view the same corridor
  // gets 3.
  const bool exp = view == SignalView::kExperiment;
  switch (curve.role) {
    case CurveRole::kTest:
      return curve.index + 1;
    case CurveRole::kMean:
      return exp ? file_count : 1;
    case CurveRole::kSimulation:
      return 2;
    case CurveRole::kInnerCorridor:
    case CurveRole::kOuterCorridor:
      return (exp ? file_count + 1 : 3) + curve.index;
    case CurveRole::kIntervalStart:
      return file_count + 5;
    case CurveRole::kIntervalEnd:
    case CurveRole::kReference:
      break;
  }
  return file_count + 6;
}

// Prints the active curve window as a PNG to `image`, then writes `closing`, which either starts
// the next window setting or quits Pamview.
void write_print_block(OutputFile& file, const std::string& image, const char* closing) {
  file.write(
      "$ Bild schreiben\n"
      "PSPNG:\n"
      "PSA4:\n");
  file.printf("PSFILE: %s\n", image.c_str());
  file.write(
      "PSCURVEWINDOW:\n"
      "\"Active Curve Window\"\n"
      "END\n"
      "PSOK:\n");
  file.write(closing);
}

void write_command_file(const Loadcase& record, const SignalPlace& place, std::size_t signal_index, SignalView view) {
  const Signal& signal = record.signals[signal_index];
  OutputFile file(signal_view_file_path(kPamviewDirectory, place, view, kCommandExtension));
  const auto [xmin, xmax] = plot_time_range(record, signal);
  const Curve no_curve;
  // Axis labels come from the simulation curve. Without one, a default Curve supplies the names.
  const Curve& labels = signal.simulation_curve != nullptr ? *signal.simulation_curve : no_curve;
  // The .pv file is named after curve_file_view(record, view), while the command file and images
  // keep `view`.
  const std::string curve_file = curve_file_name(place, curve_file_view(record, view), ".pv");
  write_pamview_plot_header(file, record, signal, curve_file, safe_curve_title(labels.x_name),
                            safe_curve_title(labels.y_name), xmin, xmax);
  const int file_count = static_cast<int>(record.data_files.size());
  for (const CurveRecord& curve : curve_file_records(record, signal_index, view, kCurveFormatPamview)) {
    // References get no attribute block and no number.
    if (curve.role == CurveRole::kReference) continue;
    write_pamview_curve(file, curve.title, curve_number(curve, view, file_count), curve_color(curve));
  }
  // The large image is printed first. The SSW2D closing and the size lines after it reset the
  // window before the small print.
  write_print_block(file, image_file_path(place, view, true), "SSW2D:\n");
  file.write(
      "424 334\n"
      "END\n"
      "CRVSLG:\n"
      "\"100.00\" \"0.00\"\n"
      "END\n");
  write_print_block(file, image_file_path(place, view, false),
                    view == SignalView::kExperiment ? "QUIT:\n" : "$ Pamview beenden\nQUIT:\n");
  file.close();
}

// The master script runs each loadcase script by path in loadcase order, then the browser lines.
void write_master_script() {
  OutputFile script(master_file_path(kPamviewDirectory, kScriptExtension));
  script.write("#!/bin/csh -f\n");
  script.write("#\n");
  for_each_loadcase(*global_state, [&script](const Loadcase&, int number) {
    script.write(loadcase_file_path(kPamviewDirectory, number, kScriptExtension) + "\n");
  });
  script.write("#\n");
  write_browser_lines(script);
  finish_script(script);
}

// Two Pamview calls per rated signal of the loadcase: its own signals, or
// those of its subloadcases.
void write_loadcase_script(const std::string& program, const Loadcase& loadcase, int number) {
  // Pamview's output is appended to zelk.log by every call, so each run's output adds to the log
  // instead of replacing it.
  OutputFile script(loadcase_file_path(kPamviewDirectory, number, kScriptExtension));
  script.write("#!/bin/csh -f\n");
  for_each_rated_signal(loadcase, number, [&](const Loadcase&, const SignalPlace& place, std::size_t) {
    script.write("#\n");
    script.write("#\n");
    for (SignalView view : {SignalView::kExperiment, SignalView::kResult}) {
      const std::string command_file = signal_view_file_path(kPamviewDirectory, place, view, kCommandExtension);
      script.printf("%s -cmdf %s >>& zelk.log\n", program.c_str(), command_file.c_str());
    }
  });
  script.write("#\n");
  finish_script(script);
}

}  // namespace

std::optional<CreatedPvCustom> create_pv_custom() {
  // Created only as a new file: anything at the name is the user's and stays.
  // Not closed here: written whole and flushed for Pamview, it stays listed
  // as open until it is moved (see CreatedPvCustom).
  const OpenOutput output = open_output_file(kPvCustom);
  // EEXIST means a file was already at the name: nothing is written and no handle is returned. Any
  // other open failure is reported.
  if (output.file == nullptr && errno == EEXIST) return std::nullopt;
  if (output.file == nullptr) report_create_failure(OutputKind::kPamviewSettings, kPvCustom, errno);
  struct stat status {};
  std::fputs(
      "SSW2D:\n"
      "820 648\n"
      "END\n"
      "CRVTITLEFONT: -adobe-courier-bold-r-normal--14-140-75-75-m-90-iso8859-1\n",
      output.file);
  // The device and inode recorded by fstat later tell this file from one put at the name
  // meanwhile.
  if (std::fflush(output.file) != 0 || std::ferror(output.file) != 0 || ::fstat(fileno(output.file), &status) != 0) {
    // errno is saved before discard_output_file can overwrite it.
    const int reason = errno;
    discard_output_file(output.id);
    report_create_failure(OutputKind::kPamviewSettings, kPvCustom, reason);
  }
  return CreatedPvCustom{output.id, status.st_dev, status.st_ino};
}

void move_pv_custom(const CreatedPvCustom& created) {
  // A close that fails has removed the file.
  if (!close_output_file(created.output_id)) return;
  struct stat status {};
  // lstat does not follow a link, so a link or another file at the name fails the device and inode
  // comparison and is left in place.
  if (::lstat(kPvCustom, &status) != 0 || status.st_dev != created.device || status.st_ino != created.inode) return;
  // Into the pamview directory the run made, wherever its name now leads.
  const std::optional<PlaceInDirectory> place = report_file_place(path_in(kPamviewDirectory, kPvCustom));
  // A failed rename is ignored and the file stays in the working directory.
  if (place) static_cast<void>(::renameat(AT_FDCWD, kPvCustom, place->directory, place->name.c_str()));
}

std::string pamview_unit_line(const SignalTypeTable& types) {
  std::string line = "UNITNAME: ";
  const double length = types.factor[kTypeDS];
  // The windows do not overlap, so each quantity adds at most one letter. For example, DS 0.001,
  // MA 1000 and TI 0.001 give "UNITNAME: MM.T.MS system". A factor outside both windows adds
  // nothing.
  if (within(length, 0.0009, 0.0011)) line += "MM.";
  if (within(length, 0.9, 1.1)) line += "M.";
  const double mass = types.factor[kTypeMA];
  if (within(mass, 999.0, 1001.0)) line += "T.";
  if (within(mass, 0.9, 1.1)) line += "K.";
  const double time = types.factor[kTypeTI];
  if (within(time, 0.0009, 0.0011)) line += "MS";
  if (within(time, 0.9, 1.1)) line += "S";
  return line + " system\n";
}

void write_pamview_plot_header(OutputFile& file, const Loadcase& record, const Signal& signal,
                               const std::string& curve_file, const std::string& abscissa_label,
                               const std::string& ordinate_label, double xmin, double xmax) {
  file.printf("OPENEXTERN: %s\n", path_in(kCurvesDirectory, curve_file).c_str());
  file.write(pamview_unit_line(*global_state->signal_types));
  file.write(
      "UNITOK:\n"
      "$ Groesse\n"
      "$ Position\n"
      "PSW2D:\n");
  file.printf("100 50 \"%s\" \n", curve_file.c_str());
  file.write(
      "END\n"
      "$ Hintergrundfarbe\n"
      "CRVBC: 5\n"
      "CRVGENOK:\n"
      "$ Legendenfarbe\n"
      "CRVLEGC: 0\n"
      "CRVGENOK:\n"
      "$ Achsenfarben und Gridstyle\n"
      "AORD:\n"
      "AXE:\n");
  file.printf("\"%s\"\n", ordinate_label.c_str());
  file.write(
      "END\n"
      "ACOL: 0\n"
      "ATEXTCOL: 0\n"
      "AGRID:   ON\n"
      "ADT:\n");
  // Same condition and scaling as the LSPOST y range. The abscissa below always gets xmin and
  // xmax.
  if (!is_unset_low(record.min_ord) && !is_unset_high(record.max_ord)) {
    file.write("ASET:\n");
    file.printf("AMIN: %f\n", record.min_ord * signal.plot_y_min);
    file.printf("AMAX: %f\n", record.max_ord * signal.plot_y_max);
  }
  file.write(
      "AOK:\n"
      "AABSC:\n"
      "AXE:\n");
  file.printf("\"%s\"\n", abscissa_label.c_str());
  file.write(
      "END\n"
      "ACOL: 0\n"
      "ATEXTCOL: 0\n"
      "AGRID:   ON\n"
      "ASET:\n");
  file.printf("AMIN: %f\n", xmin);
  file.printf("AMAX: %f\n", xmax);
  file.write("AOK:\n");
}

// The number appears only in the "$" comment line. Every curve is solid with width 2, and the name
// is quoted as given.
void write_pamview_curve(OutputFile& file, const std::string& name, int number, const std::string& color) {
  file.printf("$ Versuch %d\n", number);
  file.write("CRVATT:\n");
  file.printf("\"%s\"\n", name.c_str());
  file.write("END\n");
  file.printf("CRVLINECOL: %s\n", color.c_str());
  file.write(
      "CRVLINESOL:\n"
      "CRVLINEWIDTH:  2\n"
      "CRVOK:\n");
}

void require_pamview_program() {
  // An absent program ends the run before any file is written.
  if (!global_state->pamview_program) fatal_error("Error: Environement variable PAMVIEW not set!");
}

void write_pamview_files() {
  // The program is checked before anything is written. Scripts come first, then the command files
  // they call.
  require_pamview_program();
  const std::string& program = *global_state->pamview_program;
  write_master_script();
  for_each_loadcase(*global_state, [&program](const Loadcase& loadcase, int number) {
    write_loadcase_script(program, loadcase, number);
  });
  // This covers every loadcase's rated signals, the same set that the loadcase scripts call.
  for_each_rated_signal(*global_state, [](const Loadcase& record, const SignalPlace& place, std::size_t s) {
    write_command_file(record, place, s, SignalView::kExperiment);
    write_command_file(record, place, s, SignalView::kResult);
  });
}

std::vector<std::string> pamview_images() {
  std::vector<std::string> images;
  for_each_rated_signal(*global_state, [&](const Loadcase&, const SignalPlace& place, std::size_t) {
    for (SignalView view : {SignalView::kExperiment, SignalView::kResult}) {
      // Large then small for each view, matching the two prints of each command file.
      images.push_back(image_file_path(place, view, true));
      images.push_back(image_file_path(place, view, false));
    }
  });
  return images;
}
