/*
 * Reads every data file of a loadcase, assigns its curves to the signals and checks their points,
 * then filters, converts units and prepares the signals, in that order. Filtering waits until all
 * files are read because it groups curves across files and signals; unit conversion comes after it
 * so the filters see the files' own units.
 */
#include "rating/read_curves.h"

#include <cstddef>
#include <string>
#include <vector>

#include "curve_input/curve_file.h"
#include "rating/cfc_filter.h"
#include "rating/curve_assignment.h"
#include "rating/signal_preparation.h"
#include "rating/unit_conversion.h"
#include "run/messages.h"

namespace {

// One signal's planned filter paired with the curve it will change; the pointer aims into
// DataFile::curves, which must not be resized before the plan is applied.
struct PlannedFilter {
  CfcPlan plan;
  Curve* curve = nullptr;
};

// Plans are grouped only when the padding, all five coefficients and the point count match
// exactly.
bool same_filter(const PlannedFilter& a, const PlannedFilter& b) {
  return a.plan.padding == b.plan.padding && a.plan.c.a0 == b.plan.c.a0 && a.plan.c.a1 == b.plan.c.a1 &&
         a.plan.c.a2 == b.plan.c.a2 && a.plan.c.b1 == b.plan.c.b1 && a.plan.c.b2 == b.plan.c.b2 &&
         a.curve->points.size() == b.curve->points.size();
}

// Filters work on the curves as read, in the data file's own units. The
// checks and messages come signal by signal, file by file; then curves of
// one length and one filter (those of a file's class, mostly) are filtered
// side by side.
void filter_loadcase_curves(Loadcase& loadcase) {
  std::vector<PlannedFilter> planned;
  for (std::size_t s = 0; s < loadcase.signals.size(); ++s) {
    const Signal& signal = loadcase.signals[s];
    if (signal.cfc_class == 0) continue;
    for (DataFile& data_file : loadcase.data_files) {
      planned.push_back({plan_cfc_filter(data_file, signal, data_file.curves[s]), &data_file.curves[s]});
    }
  }
  std::vector<bool> done(planned.size(), false);
  std::vector<Curve*> group;
  // Greedy grouping: with plans A, B, A the first pass filters curves 0 and 2 together, and the
  // second filters curve 1 alone.
  for (std::size_t i = 0; i < planned.size(); ++i) {
    if (done[i]) continue;
    group.assign(1, planned[i].curve);
    for (std::size_t j = i + 1; j < planned.size(); ++j) {
      if (done[j] || !same_filter(planned[i], planned[j])) continue;
      group.push_back(planned[j].curve);
      done[j] = true;
    }
    apply_cfc_plan(planned[i].plan, group);
  }
}

}  // namespace

void read_loadcase_curves(Loadcase& loadcase) {
  const std::size_t signal_count = loadcase.signals.size();
  if (loadcase.data_files.empty()) {
    fatal_error(
        strprintf("Error: No curve file for the signals of (sub)loadcase %s !", loadcase.name.value_or("").c_str()));
  }

  for (DataFile& data_file : loadcase.data_files) {
    data_file.curves = read_curve_file(data_file.path.value_or(""));
    data_file.curve_count = static_cast<int>(data_file.curves.size());
    assign_curves_to_signals(loadcase, data_file);
    // Each signal's curve is checked here, before any filtering reads it.
    for (std::size_t s = 0; s < signal_count; ++s) require_finite_points(data_file, data_file.curves[s]);
  }

  filter_loadcase_curves(loadcase);

  log_progress("  system of units transformation\n");
  for (std::size_t s = 0; s < signal_count; ++s) convert_signal_curves(loadcase, s);

  prepare_signals(loadcase);
}
