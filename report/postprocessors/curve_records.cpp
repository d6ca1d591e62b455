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
    add(records, k < 2 ? CurveRole::kInnerCorridor : CurveRole::kOuterCorridor, static_cast<int>(k),
        corridor[k].title);
  }
}

void add_interval_ends(std::vector<CurveRecord>& records) {
  add(records, CurveRole::kIntervalStart, 0, "t_min");
  add(records, CurveRole::kIntervalEnd, 0, "t_max");
}

const Text* test_title(const DataFile& file, std::size_t signal_index) {
  return signal_index < file.curves.size() ? &file.curves[signal_index].title : nullptr;
}

// The post-processor colour of curve-colour list entry `position`; null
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

std::vector<CurveRecord> curve_file_records(const Loadcase& record, std::size_t signal_index, SignalView view) {
  std::vector<CurveRecord> records;
  const Signal& signal = record.signals[signal_index];
  const Text no_title;
  const Text& mean_title = signal.mean_curve ? signal.mean_curve->title : no_title;
  const std::size_t file_count = record.data_files.size();

  if (record.method == kMethodIso9790) {
    add(records, CurveRole::kMean, 0, mean_title);
    for (std::size_t k = 0; k < signal.corridor_file_curves.size(); ++k) {
      add(records, k < 2 ? CurveRole::kInnerCorridor : CurveRole::kOuterCorridor, static_cast<int>(k),
          signal.corridor_file_curves[k].title);
    }
    add_interval_ends(records);
    return records;
  }

  if (curve_file_view(record, view) == SignalView::kExperiment) {
    // The tests are every data file but the last; with a single data file
    // that file stands in the tests' place.
    const std::size_t test_count = file_count > 1 ? file_count - 1 : file_count;
    for (std::size_t f = 0; f < test_count; ++f) {
      const Text* title = test_title(record.data_files[f], signal_index);
      add(records, CurveRole::kTest, static_cast<int>(f), title != nullptr ? *title : no_title);
    }
    if (file_count > 1) add(records, CurveRole::kMean, 0, mean_title);
  } else {
    if (file_count > 1) add(records, CurveRole::kMean, 0, mean_title);
    add(records, CurveRole::kSimulation, 0, signal.simulation_curve ? signal.simulation_curve->title : no_title);
  }
  add(records, CurveRole::kReference, 0, "cc_reference");
  add_corridor(records, signal);
  add_interval_ends(records);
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
