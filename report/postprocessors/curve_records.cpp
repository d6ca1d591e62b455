#include "report/postprocessors/curve_records.h"

#include "report/curve_names.h"
#include "run/messages.h"

namespace {

void add(std::vector<CurveRecord>& records, CurveRole role, int index, const Text& title) {
  records.push_back({role, index, safe_curve_title(title)});
}

// The corridor as the curve files hold it: the corridor file's curves when
// the signal has them, else the corridor built by the rating.
void add_corridor(std::vector<CurveRecord>& records, const Signal& signal) {
  const std::vector<Curve>& corridor =
      signal.corridor_file_curves.empty() ? signal.corridor : signal.corridor_file_curves;
  for (std::size_t k = 0; k < corridor.size(); ++k) {
    add(records, k < 2 ? CurveRole::kInnerCorridor : CurveRole::kOuterCorridor, static_cast<int>(k), corridor[k].title);
  }
}

// The two interval ends, drawn from the mean curve's range.
void add_interval_ends(std::vector<CurveRecord>& records, const Signal& signal) {
  if (!signal.mean_curve) return;
  add(records, CurveRole::kIntervalStart, 0, "t_min");
  add(records, CurveRole::kIntervalEnd, 0, "t_max");
}

void add_mean(std::vector<CurveRecord>& records, const Signal& signal) {
  if (signal.mean_curve) add(records, CurveRole::kMean, 0, signal.mean_curve->title);
}

// The shifted mean, the corridor and the interval ends: the tail of both
// views of the default method.
void add_reference_corridor_and_interval(std::vector<CurveRecord>& records, const Signal& signal) {
  if (signal.mean_curve) add(records, CurveRole::kReference, 0, "cc_reference");
  add_corridor(records, signal);
  add_interval_ends(records, signal);
}

// The postprocessor colour of curve-colour list entry `position`; null
// when the colour has none (a "color" line of zelk.cfg).
const std::string* postprocessor_color(const ColorConfig& colors, int position) {
  const int entry = colors.curve_colors[static_cast<std::size_t>(position)];
  if (entry < 0 || entry >= static_cast<int>(colors.entries.size())) return nullptr;
  const Text& pp_color = colors.entries[static_cast<std::size_t>(entry)].pp_color;
  return pp_color ? &*pp_color : nullptr;
}

}  // namespace

SignalView curve_file_view(const Loadcase& record, SignalView view) {
  return record.method == kMethodIso9790 ? SignalView::kExperiment : view;
}

// Curves a record lacks (a rating step that did not run) are not written,
// so they are not listed either.
std::vector<CurveRecord> curve_file_records(const Loadcase& record, std::size_t signal_index, SignalView view) {
  std::vector<CurveRecord> records;
  const Signal& signal = record.signals[signal_index];
  const std::size_t file_count = record.data_files.size();

  if (record.method == kMethodIso9790) {
    add_mean(records, signal);
    for (std::size_t k = 0; k < signal.corridor_file_curves.size(); ++k) {
      add(records, k < 2 ? CurveRole::kInnerCorridor : CurveRole::kOuterCorridor, static_cast<int>(k),
          signal.corridor_file_curves[k].title);
    }
    add_interval_ends(records, signal);
    return records;
  }

  if (view == SignalView::kExperiment) {
    // The tests are every data file but the last; a single data file stands
    // in the tests' place.
    const std::size_t test_count = file_count > 1 ? file_count - 1 : file_count;
    for (std::size_t f = 0; f < test_count; ++f) {
      const std::vector<Curve>& curves = record.data_files[f].curves;
      if (signal_index < curves.size()) add(records, CurveRole::kTest, static_cast<int>(f), curves[signal_index].title);
    }
    if (file_count > 1) add_mean(records, signal);
  } else {
    if (file_count > 1) add_mean(records, signal);
    if (signal.simulation_curve) add(records, CurveRole::kSimulation, 0, signal.simulation_curve->title);
  }
  add_reference_corridor_and_interval(records, signal);
  return records;
}

std::string test_color_text(const ColorConfig& colors, int test_index) {
  const int count = static_cast<int>(colors.curve_colors.size());
  if (count == 0) return "1";
  const int position = test_index % count;
  const std::string* pp_color = postprocessor_color(colors, position);
  return pp_color != nullptr ? *pp_color : std::to_string(position + 1);
}

void warn_about_positional_colors(const ColorConfig& colors) {
  for (std::size_t position = 0; position < colors.curve_colors.size(); ++position) {
    if (postprocessor_color(colors, static_cast<int>(position)) != nullptr) continue;
    print_message(
        "Warning: the curve colours of zelk.cfg have no post-processor colour (CURVE_COLORS); the post-processor "
        "files name each by its position in the curve-colour list\n");
    return;
  }
}
