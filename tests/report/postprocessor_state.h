// Hand-built run records for the post-processor tests: a working directory
// of its own, colours as CURVE_COLORS gives them, and loadcases whose plot
// ranges can be read off by hand.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process/made_directories.h"
#include "run/messages.h"
#include "run/model.h"
#include "tests/support/files.h"

namespace postprocessor_test {

// Curve colours 'CURVE_COLORS 7=blue 5=red': the list names "7" then "5".
inline std::unique_ptr<ColorConfig> curve_colors_config() {
  auto colors = std::make_unique<ColorConfig>();
  colors->entries.push_back({"red", "5", 0, 0, 0, 0});
  colors->entries.push_back({"blue", "7", 0, 0, 0, 0});
  colors->curve_colors = {1, 0};
  return colors;
}

inline Curve named_curve(const std::string& title, std::vector<CurvePoint> points = {{0.0, 0.0}, {1.0, 1.0}}) {
  Curve curve;
  curve.title = title;
  curve.points = std::move(points);
  return curve;
}

// A signal "SIG<k>" on the interval [2, 30] with a mean curve from -10 to 50
// (title: the signal name, axes Time [ms] and Force [kN]) and the plot y
// range [-1.5, 4.25]. With PreT = PostT = 0.25 its plot runs from -5 to 37.
inline Signal make_signal(int k) {
  Signal signal;
  signal.name = "SIG" + std::to_string(k);
  signal.t_min = 2.0;
  signal.t_max = 30.0;
  Curve mean = named_curve(*signal.name, {{-10.0, 0.0}, {50.0, 1.0}});
  mean.x_name = "Time";
  mean.x_unit = "ms";
  mean.y_name = "Force";
  mean.y_unit = "kN";
  signal.mean_curve = std::make_unique<Curve>(std::move(mean));
  signal.plot_y_min = -1.5;
  signal.plot_y_max = 4.25;
  return signal;
}

// A default-method record: `file_count` data files ("test1" ... and the
// simulation "sim") and `signal_count` signals with built corridors.
inline Loadcase default_record(int signal_count, int file_count = 3) {
  Loadcase record;
  record.pre_t = 0.25;
  record.post_t = 0.25;
  record.data_files.resize(static_cast<std::size_t>(file_count));
  for (int f = 0; f < file_count; ++f) {
    DataFile& file = record.data_files[static_cast<std::size_t>(f)];
    const std::string title = f + 1 < file_count ? "test" + std::to_string(f + 1) : "sim";
    for (int s = 0; s < signal_count; ++s) {
      file.curves.push_back(named_curve(title));
      Curve resampled = named_curve(title);
      resampled.x_name = "time";
      resampled.y_name = "force";
      file.resampled.push_back(std::move(resampled));
    }
  }
  for (int s = 0; s < signal_count; ++s) {
    Signal signal = make_signal(s + 1);
    signal.simulation_curve = &record.data_files.back().resampled[static_cast<std::size_t>(s)];
    for (const char* name : {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"}) {
      signal.corridor.push_back(named_curve(name));
    }
    record.signals.push_back(std::move(signal));
  }
  return record;
}

// An ISO9790 record of two tests; each signal has `corridor_count` (1 or 4)
// corridor-file curves, a single one keeping the file's title "limit".
inline Loadcase iso_record(int signal_count, int corridor_count = 4) {
  Loadcase record = default_record(signal_count, 2);
  record.method = kMethodIso9790;
  for (Signal& signal : record.signals) {
    signal.corridor.clear();
    signal.y_norm_mode = corridor_count == 1 ? kYNormPeakLow : kYNormPeak;
    if (corridor_count == 1) {
      signal.corridor_file_curves.push_back(named_curve("limit"));
    } else {
      for (const char* name : {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"}) {
        signal.corridor_file_curves.push_back(named_curve(name));
      }
    }
  }
  return record;
}

// A loadcase that holds only subloadcases.
template <class... Records>
Loadcase with_subloadcases(Records&&... subloadcases) {
  Loadcase loadcase;
  (loadcase.subloadcases.push_back(std::move(subloadcases)), ...);
  return loadcase;
}

// Installs a fresh GlobalState for `format` and works in a temporary
// directory; restores both when it ends.
class PostprocessorState {
 public:
  explicit PostprocessorState(CurveFormat format) : previous_state_(global_state) {
    state_.parameters = std::make_unique<GlobalParameters>();
    state_.parameters->curve_format = format;
    state_.signal_types = std::make_unique<SignalTypeTable>();
    state_.signal_types->factor.fill(1.0);
    state_.colors = curve_colors_config();
    state_.html_main_page = "result_zelk.html";
    global_state = &state_;
    // Made as a run makes them: the report's files go only there.
    for (const char* dir : {"curves", "html", "images", "hypergraph", "lspost", "pamview"}) {
      make_output_directory(dir);
    }
  }
  ~PostprocessorState() {
    forget_made_directories();
    global_state = previous_state_;
  }
  PostprocessorState(const PostprocessorState&) = delete;
  PostprocessorState& operator=(const PostprocessorState&) = delete;

  GlobalState& state() { return state_; }
  void add(Loadcase loadcase) { state_.loadcases.push_back(std::move(loadcase)); }
  const std::filesystem::path& dir() const { return work_.path(); }
  std::string read(const std::string& relative) const { return test_support::read_file(work_.path() / relative); }

 private:
  GlobalState state_;
  GlobalState* previous_state_;
  test_support::TempDir work_;
  test_support::ScopedWorkingDirectory in_work_{work_.path()};
};

}  // namespace postprocessor_test
