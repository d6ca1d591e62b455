// A hand-built rated run for the report page tests: two loadcases, the first
// holding three signals of the default method, the second only subloadcases
// (one of the default method with one data file, one ISO9790). Names and
// descriptions carry markup characters and a degree sign.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process/made_directories.h"
#include "run/model.h"
#include "tests/support/files.h"

namespace report_test {

// Every texts that a page may show from the input, hostile on purpose.
inline const std::string kHostileName = "Head <script>alert(1)</script> & \"x\" 90\xb0";

class ReportRun {
 public:
  ReportRun() : previous_(global_state) {
    state_.html_main_page = "result_zelk.html";
    state_.date_text = "Mar  3 2010";
    state_.parameters = std::make_unique<GlobalParameters>();
    state_.signal_types = std::make_unique<SignalTypeTable>();
    state_.signal_types->factor.fill(1.0);
    state_.signal_types->factor[33] = 0.001;  // output times in milliseconds
    state_.colors = std::make_unique<ColorConfig>();
    GlobalParameters& p = *state_.parameters;
    p.des_mod = "Model <b>v1</b> & co";
    p.des_glo = "Frontal \"sled\" tests";
    p.k = 2;
    p.k_v = 3;
    p.k_g = 4;
    p.k_p = 5;
    p.total_rating = 0.8125;
    ColorConfig& c = *state_.colors;
    c.entries = {entry("white", 1, 1, 1), entry("black", 0, 0, 0), entry("orange", 1, 0.5f, 0),
                 entry("blue", 0.02f, 0, 1), entry("grey", 0.55f, 0.55f, 0.55f)};
    c.curve_colors = {2, 3, 4};
    c.experiment = 1;
    c.reference = 3;
    c.simulation = 2;
    c.outer = 4;
    c.inner = 0;

    Loadcase first = record("Front <i>al</i>", 3, 3, kMethodZelk);
    first.description = "Belted & <u>fast</u>";
    first.signals[1].name = kHostileName;
    first.signals[2].corridor_file = "corridors/sub/head<1>.txt";
    first.signals[2].corridor_file_curves.resize(2);
    first.rating = 0.75;
    first.weight = 2.0;

    Loadcase second;
    second.name = "Side";
    second.rating = 0.875;
    second.weight = 1.0;
    second.subloadcases.push_back(record("Side A", 2, 1, kMethodZelk));
    second.subloadcases.back().rating = 0.5;
    second.subloadcases.back().weight = 0.25;
    second.subloadcases.push_back(record("Side \xb0 B", 4, 4, kMethodIso9790));
    second.subloadcases.back().rating = 1.0;
    second.subloadcases.back().weight = 0.75;
    state_.loadcases.push_back(std::move(first));
    state_.loadcases.push_back(std::move(second));
    link_simulation_curves();
    global_state = &state_;
  }
  ~ReportRun() { global_state = previous_; }
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  GlobalState& state() { return state_; }
  GlobalParameters& parameters() { return *state_.parameters; }
  ColorConfig& colors() { return *state_.colors; }

  static ColorEntry entry(const char* name, float r, float g, float b) {
    ColorEntry e;
    e.name = name;
    e.r = r;
    e.g = g;
    e.b = b;
    e.a = 1;
    return e;
  }

  // A record of `signals` signals and `files` data files whose curve titles
  // are "test<n>" and, for the last file, "sim".
  static Loadcase record(const std::string& name, int signals, int files, RatingMethod method) {
    Loadcase r;
    r.name = name;
    r.description = name + " description";
    r.method = method;
    r.data_files.resize(files);
    for (int f = 0; f < files; ++f) {
      for (int s = 0; s < signals; ++s) {
        Curve curve;
        curve.title = f == files - 1 && method == kMethodZelk && files > 1 ? "sim" : "test" + std::to_string(f + 1);
        r.data_files[f].curves.push_back(curve);
      }
    }
    for (int s = 0; s < signals; ++s) {
      Signal signal;
      signal.name = name + " signal " + std::to_string(s + 1);
      signal.weight = 0.25 * (s + 1);
      signal.signal_rating = 0.5 + 0.125 * s;
      signal.corridor_rating = 0.25;
      signal.cross_rating = 0.375;
      signal.t_min = 12.5;
      signal.t_max = 80;
      signal.d_min = -2.5;
      signal.d_max = 3e-7;
      signal.dt = 0.1;
      signal.best_shift = -3;
      signal.y_norm = 41.5;
      signal.a_0 = 0.05;
      signal.b_0 = 0.5;
      signal.g_1 = 0.4;
      signal.g_2 = 0.6;
      signal.g_v = 0.5;
      signal.g_g = 0.25;
      signal.g_p = 0.125;
      signal.e_v = 0.875;
      signal.e_g = 0.625;
      signal.e_p = 0.375;
      signal.rho = 0.999;
      signal.size_ratio = 0.75;
      signal.y_norm_mode = method == kMethodZelk ? kYNormCorridor : kYNormPeakHigh5;
      r.signals.push_back(std::move(signal));
    }
    return r;
  }

 private:
  void link_simulation_curves() {
    const auto link = [](Loadcase& r) {
      if (r.method != kMethodZelk || r.data_files.empty()) return;
      for (std::size_t s = 0; s < r.signals.size(); ++s) r.signals[s].simulation_curve = &r.data_files.back().curves[s];
    };
    for (Loadcase& loadcase : state_.loadcases) {
      link(loadcase);
      for (Loadcase& sub : loadcase.subloadcases) link(sub);
    }
  }

  GlobalState state_;
  GlobalState* previous_;
};

// Runs the test inside a fresh working directory with an "html" folder, made
// as a run makes it.
class WorkDirectory {
 public:
  explicit WorkDirectory(const std::filesystem::path& path) : in_(path) { make_output_directory("html"); }
  ~WorkDirectory() { forget_made_directories(); }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

 private:
  test_support::ScopedWorkingDirectory in_;
};

}  // namespace report_test
