// Hand-built run records for the rating tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/model.h"
#include "tests/support/curves.h"

namespace rating_test {

// Installs a fresh GlobalState with default GlobalParameters and a signal
// type table whose factors are 1; restores the previous one when it ends.
class RatingState {
 public:
  RatingState() : previous_(global_state) {
    state_.parameters = std::make_unique<GlobalParameters>();
    state_.signal_types = std::make_unique<SignalTypeTable>();
    state_.signal_types->factor.fill(1.0);
    global_state = &state_;
  }
  ~RatingState() { global_state = previous_; }
  RatingState(const RatingState&) = delete;
  RatingState& operator=(const RatingState&) = delete;

  GlobalState& state() { return state_; }
  GlobalParameters& parameters() { return *state_.parameters; }

 private:
  GlobalState state_;
  GlobalState* previous_;
};

// Points (t0 + i*dt, ys[i]).
inline Curve grid_curve(double t0, double dt, const std::vector<double>& ys) {
  Curve curve;
  for (std::size_t i = 0; i < ys.size(); ++i) curve.points.push_back({t0 + static_cast<double>(i) * dt, ys[i]});
  return curve;
}

using test_support::curve_of;

inline std::unique_ptr<Curve> owned(Curve curve) { return std::make_unique<Curve>(std::move(curve)); }

// A record of `file_count` data files whose last file's resampled curve of
// signal 0 is the simulation, and one signal with the given mean curve.
inline Loadcase record_with_signal(const Curve& mean, const Curve& simulation, std::size_t file_count = 2) {
  Loadcase record;
  record.name = "LC";
  record.data_files.resize(file_count);
  record.data_files.back().resampled.push_back(simulation);
  Signal signal;
  signal.name = "SIG";
  signal.mean_curve = owned(mean);
  signal.simulation_curve = &record.data_files.back().resampled[0];
  record.signals.push_back(std::move(signal));
  return record;
}

// The cross-correlation settings of a signal on the grid step 1: the
// interval [t_min, t_max], no preset limits of the shift, and the weights
// 0.2, 0.3 and 0.5.
inline void set_cross_settings(Signal& signal, double t_min, double t_max) {
  signal.dt = 1.0;
  signal.t_min = t_min;
  signal.t_max = t_max;
  signal.d_min = kUnsetLow;
  signal.d_max = kUnsetHigh;
  signal.g_v = 0.2;
  signal.g_g = 0.3;
  signal.g_p = 0.5;
}

}  // namespace rating_test
