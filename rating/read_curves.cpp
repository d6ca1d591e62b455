#include "rating/read_curves.h"

#include <cstddef>
#include <string>

#include "curve_input/curve_file.h"
#include "rating/cfc_filter.h"
#include "rating/curve_assignment.h"
#include "rating/signal_preparation.h"
#include "rating/unit_conversion.h"
#include "run/messages.h"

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
    for (std::size_t s = 0; s < signal_count; ++s) require_finite_points(data_file, data_file.curves[s]);
  }

  // Filters work on the curves as read, in the data file's own units.
  for (std::size_t s = 0; s < signal_count; ++s) {
    const Signal& signal = loadcase.signals[s];
    if (signal.cfc_class == 0) continue;
    for (DataFile& data_file : loadcase.data_files) cfc_filter(data_file, signal, data_file.curves[s]);
  }

  log_progress("  system of units transformation\n");
  for (std::size_t s = 0; s < signal_count; ++s) convert_signal_curves(loadcase, s);

  prepare_signals(loadcase);
}
