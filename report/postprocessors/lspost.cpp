/*
 * Builds LSPOST command text for every rated signal and writes the same text into three files: the
 * master file, the loadcase's file and the signal's own file. write_lspost_files opens the master
 * file, then one file per loadcase, and hands each rated signal to write_lspost_signal_commands.
 * That function joins one view_block per view into a single text and appends it to all three
 * files. In each block, curve_style picks a colour and width by curve role, and lspost_curve_style
 * turns them into lines that address each curve by its 1-based position.
 */
#include "report/postprocessors/lspost.h"

#include <vector>

#include "plot/axis_ranges.h"
#include "report/curve_files.h"
#include "report/postprocessors/postprocessor_colors.h"
#include "run/messages.h"
#include "run/rated_records.h"

namespace {

constexpr const char* kExtension = ".cfile";

// Colour text and line width of a record; the shifted reference has no
// style of its own.
bool curve_style(const CurveRecord& curve, std::string& color, int& width) {
  // Every styled curve gets width 2 except the interval ends, which get 3. The reference returns
  // false with no colour and gets no style lines.
  width = 2;
  switch (curve.role) {
    case CurveRole::kTest:
      // Test curves take the configured colour cycled by their data-file index. Every other role
      // gets a fixed colour text.
      color = test_color_text(*global_state->colors, curve.index);
      return true;
    case CurveRole::kMean:
      color = "1";
      return true;
    case CurveRole::kSimulation:
      color = "2";
      return true;
    case CurveRole::kInnerCorridor:
      color = "3";
      return true;
    case CurveRole::kOuterCorridor:
      color = "4";
      return true;
    case CurveRole::kIntervalStart:
    case CurveRole::kIntervalEnd:
      color = "1";
      width = 3;
      return true;
    case CurveRole::kReference:
      break;
  }
  return false;
}

// The block of one view: open its curve file, ranges, styles, two prints.
std::string view_block(const Loadcase& record, const SignalPlace& place, std::size_t signal_index, SignalView view,
                       double xmin, double xmax) {
  const Signal& signal = record.signals[signal_index];
  const std::string curve_file = curve_file_name(place, view, ".cur");
  std::string block = strprintf("open xydata %s\n", path_in(kCurvesDirectory, curve_file).c_str());
  block += strprintf("show %s\n", curve_file.c_str());
  block += strprintf("xyplot %d xmin %f xmax %f\n", 1, xmin, xmax);
  // A y range is written only when both ordinate factors are set. Each factor is scaled by the
  // signal's plot limit: for example, min_ord 1.2 and plot_y_min -50 give ymin -60.
  if (!is_unset_low(record.min_ord) && !is_unset_high(record.max_ord)) {
    block += strprintf("xyplot %d ymin %f ymax %f\n", 1, record.min_ord * signal.plot_y_min,
                       record.max_ord * signal.plot_y_max);
  }
  const std::vector<CurveRecord> curves = curve_file_records(record, signal_index, view, kCurveFormatLspost);
  // All curves are selected first so that line style and symbols are reset together before the
  // per-curve styles.
  block += strprintf("xyplot 1 select 1-%d\n", static_cast<int>(curves.size()));
  block += "xyplot 1 attribute lstyle 0\n";
  block += "xyplot 1 attribute symbol 0 0\n";
  for (std::size_t k = 0; k < curves.size(); ++k) {
    std::string color;
    int width = 0;
    // The position is k+1, so styles follow the order that curve_file_records returns.
    if (curve_style(curves[k], color, width)) block += lspost_curve_style(static_cast<int>(k) + 1, color, width);
  }
  // The legend state persists between prints. Turning it on, then off, is what separates the large
  // image (true) from the small one (false).
  block += "xyplot 1 legend on\n";
  block += strprintf("print win#1 PNG/I file \" %s\"\n", image_file_path(place, view, true).c_str());
  block += "xyplot 1 legend off\n";
  block += strprintf("print win#1 PNG/I file \" %s\"\n", image_file_path(place, view, false).c_str());
  return block;
}

}  // namespace

// The select line comes first because the two attribute lines apply to the currently selected
// curve.
std::string lspost_curve_style(int position, const std::string& color, int width) {
  return strprintf("xyplot 1 select %d\n", position) + strprintf("xyplot 1 attribute color %s\n", color.c_str()) +
         strprintf("xyplot 1 attribute lwidth %d\n", width);
}

void write_lspost_signal_commands(const Loadcase& record, const SignalPlace& place, std::size_t signal_index,
                                  OutputFile& master, OutputFile& loadcase_file) {
  // One time range serves both views.
  const auto [xmin, xmax] = plot_time_range(record, record.signals[signal_index]);
  OutputFile signal_file(signal_file_path(kLspostDirectory, place, kExtension));
  std::string commands = view_block(record, place, signal_index, SignalView::kExperiment, xmin, xmax);
  // Only the Zelk method gets a result-view block, matching lspost_images, which expects result
  // images only for that method.
  if (record.method == kMethodZelk) {
    commands += view_block(record, place, signal_index, SignalView::kResult, xmin, xmax);
  }
  for (OutputFile* file : {&master, &loadcase_file, &signal_file}) file->write(commands);
  // Only the signal file ends here. The master and loadcase files stay open and get their single
  // "exit" after all their blocks.
  signal_file.write("exit\n");
  signal_file.close();
}

void write_lspost_files() {
  OutputFile master(master_file_path(kLspostDirectory, kExtension));
  // The loadcase number names the loadcase file.
  for_each_loadcase(*global_state, [&master](const Loadcase& loadcase, int number) {
    OutputFile loadcase_file(loadcase_file_path(kLspostDirectory, number, kExtension));
    for_each_rated_signal(loadcase, number, [&](const Loadcase& record, const SignalPlace& place, std::size_t s) {
      write_lspost_signal_commands(record, place, s, master, loadcase_file);
    });
    loadcase_file.write("exit\n");
    loadcase_file.close();
  });
  master.write("exit\n");
  master.close();
}
