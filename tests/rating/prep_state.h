// A run state for the signal-preparation tests: signal types with factor 1,
// default global parameters, and builders for hand-made records.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

namespace test_support {

// Installs itself as `global_state` for its lifetime.
struct PrepState {
  GlobalState state;
  PrepState();
  ~PrepState();
  PrepState(const PrepState&) = delete;
  PrepState& operator=(const PrepState&) = delete;
  SignalTypeTable& types() { return *state.signal_types; }
  GlobalParameters& parameters() { return *state.parameters; }
};

Curve make_curve(const std::string& name, std::vector<CurvePoint> points, SignalType type = kTypeUnknown);
// Points (x0 + i*step, f(i)) for i = 0 .. count-1.
template <class F>
std::vector<CurvePoint> sampled(double x0, double step, int count, F f) {
  std::vector<CurvePoint> points;
  for (int i = 0; i < count; ++i) points.push_back({x0 + i * step, static_cast<double>(f(i))});
  return points;
}
// A data file in the SI system (m, kg, s).
DataFile make_data_file(const std::string& path);
// A signal with an automatic interval and Y_norm given as extremum.
Signal make_signal(const std::string& name);

// A loadcase named "LC" of `method` with one signal per name (automatic
// interval, Y_norm extremum) and one data file per entry of `curves`, whose
// entry s is the converted curve of signal s (mapped name = signal name).
Loadcase make_loadcase(RatingMethod method, const std::vector<std::string>& signals,
                       const std::vector<std::vector<std::vector<CurvePoint>>>& curves);

// The text with every character that a regular expression reads specially
// escaped, for death-test messages.
std::string literal_regex(const std::string& text);

}  // namespace test_support
