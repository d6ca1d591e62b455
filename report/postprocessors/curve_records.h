// What the post-processor command files know of the curve files: the records
// of a signal's curve file in file order, and the colour texts of the tests.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"
#include "run/output_names.h"

// What one record of a curve file shows.
enum class CurveRole {
  kTest,           // a test's curve; CurveRecord::index is its data-file index
  kMean,           // the mean test curve
  kReference,      // the shifted mean, "cc_reference"
  kSimulation,     // the simulation
  kInnerCorridor,  // CurveRecord::index 0 or 1
  kOuterCorridor,  // CurveRecord::index 2 or 3
  kIntervalStart,  // "t_min"
  kIntervalEnd,    // "t_max"
};

struct CurveRecord {
  CurveRole role = CurveRole::kTest;
  int index = 0;
  std::string title;  // as the curve file writes it
};

// The curve file that a view of a signal reads: an ISO9790 record has no
// "_res" file, so both its views read the "_exp" file.
SignalView curve_file_view(const Loadcase& record, SignalView view);

// The records of the curve file of `view` (after curve_file_view) for the
// signal at `signal_index` of `record`, in the order the curve files are
// written.
std::vector<CurveRecord> curve_file_records(const Loadcase& record, std::size_t signal_index, SignalView view);

// The colour text of the test with data-file index `test_index`: the
// post-processor colour of curve-colour list entry test_index modulo the
// list's length, or, for a colour without one, its 1-based position in the
// list.
std::string test_color_text(const ColorConfig& colors, int test_index);

// One warning (zelk.msg and standard error) when some curve colour has no
// post-processor colour, so that the command files name colours by their
// position in the list.
void warn_about_positional_colors(const ColorConfig& colors);

// Calls visit(record, place, signal_index) for every signal that the
// loadcases hold themselves, loadcase by loadcase; with `with_subloadcases`
// also for the signals of the subloadcases of a loadcase without signals of
// its own (the records the rating worked on).
template <class Visit>
void for_each_covered_signal(bool with_subloadcases, Visit visit) {
  int i = 0;
  for (const Loadcase& loadcase : global_state->loadcases) {
    ++i;
    if (!loadcase.signals.empty()) {
      for (std::size_t s = 0; s < loadcase.signals.size(); ++s) {
        visit(loadcase, SignalPlace{i, 0, static_cast<int>(s) + 1}, s);
      }
      continue;
    }
    if (!with_subloadcases) continue;
    int k = 0;
    for (const Loadcase& sub : loadcase.subloadcases) {
      ++k;
      for (std::size_t s = 0; s < sub.signals.size(); ++s) visit(sub, SignalPlace{i, k, static_cast<int>(s) + 1}, s);
    }
  }
}
