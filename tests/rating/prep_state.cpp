/*
 * Builds the run state and hand-made records for the signal-preparation tests. PrepState fills a
 * fresh signal type table with factor 1 and weight -1 and default global parameters, and points
 * global_state at its own state until it is destroyed. make_loadcase joins make_signal,
 * make_data_file and make_curve into one loadcase with one data file per curve set.
 */
#include "prep_state.h"

#include <memory>

#include "tests/support/curves.h"

namespace test_support {

PrepState::PrepState() {
  state.signal_types = std::make_unique<SignalTypeTable>();
  for (double& factor : state.signal_types->factor) factor = 1.0;
  for (double& weight : state.signal_types->signal_weight) weight = -1.0;
  state.parameters = std::make_unique<GlobalParameters>();
  // global_state points into this object, so it must outlive every use of the state; copying is
  // deleted in the header.
  global_state = &state;
}

// This clears the pointer rather than restoring an earlier one, so after a nested PrepState ends
// no state is installed.
PrepState::~PrepState() { global_state = nullptr; }

Curve make_curve(const std::string& name, std::vector<CurvePoint> points, SignalType type) {
  Curve curve = curve_of(std::move(points));
  curve.name = name;
  curve.title = "test";
  curve.y_type = type;
  return curve;
}

DataFile make_data_file(const std::string& path) {
  DataFile file;
  file.path = path;
  file.unit_system = "m-kg-s";
  file.length_factor = 1.0;
  file.mass_factor = 1.0;
  file.time_factor = 1.0;
  file.length_factor2 = 1.0;
  return file;
}

Signal make_signal(const std::string& name) {
  Signal signal;
  signal.name = name;
  signal.weight = 1.0;
  signal.y_norm = kUnsetHigh;
  signal.t_min = kUnsetLow;
  signal.t_max = kUnsetHigh;
  signal.g_v = signal.g_g = signal.g_p = 1.0 / 3.0;
  signal.g_1 = signal.g_2 = 0.5;
  signal.a_0 = signal.b_0 = 1.0;
  signal.d_min = kUnsetLow;
  signal.d_max = kUnsetHigh;
  return signal;
}

Loadcase make_loadcase(RatingMethod method, const std::vector<std::string>& signals,
                       const std::vector<std::vector<std::vector<CurvePoint>>>& curves) {
  Loadcase loadcase;
  loadcase.name = "LC";
  loadcase.method = method;
  for (const std::string& name : signals) loadcase.signals.push_back(make_signal(name));
  for (std::size_t f = 0; f < curves.size(); ++f) {
    // Files are numbered from 1: run1.dat, run2.dat, and so on.
    DataFile file = make_data_file("run" + std::to_string(f + 1) + ".dat");
    for (std::size_t s = 0; s < curves[f].size(); ++s) {
      // signals.at throws std::out_of_range when a file lists more curves than there are signal
      // names.
      Curve curve = make_curve(signals.at(s), curves[f][s]);
      curve.mapped_name = signals[s];
      curve.signal_index = static_cast<int>(s);
      file.curves.push_back(std::move(curve));
    }
    file.curve_count = static_cast<int>(file.curves.size());
    loadcase.data_files.push_back(std::move(file));
  }
  return loadcase;
}

std::string literal_regex(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each listed metacharacter gets a backslash, so "( LC )" becomes "\( LC \)".
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace test_support
