// The run records of zelk: everything one run knows, as plain data.
//
// Conventions that hold for every record here:
// - A text that may be absent is a `Text` (std::optional<std::string>): an
//   absent text and an empty text mean different things to the readers.
// - Arrays are std::vector. Where the records name a count beside an array
//   (signal_count, point_count, entry_count ...) the count is the vector's
//   size; the only counts kept as fields are those whose meaning differs from
//   the size (DataFile::curve_count).
// - Every field starts at the value given here; unnamed ones start at 0.
// - Records live until the process ends.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Text = std::optional<std::string>;

// A text for messages: an absent one prints empty.
inline const char* text_of(const Text& text) { return text ? text->c_str() : ""; }

// Sentinels: "not given", "automatic" or "unbounded". Tests against them use
// thresholds (see is_unset_high / is_unset_low), never equality.
inline constexpr double kUnsetHigh = 1e41;
inline constexpr double kUnsetLow = -1e41;
inline constexpr double kUnsetThreshold = 9e40;
// Signal.t_min / t_max: take the value of the first signal of the (sub)loadcase.
inline constexpr double kFirstSignalHigh = 8e40;
inline constexpr double kFirstSignalLow = -8e40;
inline constexpr double kFirstSignalThreshold = 1e40;
// Curve.signal_index of a curve that no signal uses.
inline constexpr int kNoSignal = 2147483647;

inline bool is_unset_high(double v) { return v > kUnsetThreshold; }
inline bool is_unset_low(double v) { return v < -kUnsetThreshold; }

// The rating mode named by a Y_NORM value.
enum YNormMode : int {
  kYNormCorridor = 0,
  kYNormPeak = 1,
  kYNormPeakLow5 = 2,
  kYNormPeakLow = 3,
  kYNormPeakHigh5 = 4,
  kYNormPeakHigh = 5,
};

// The METHOD of a loadcase or subloadcase.
enum RatingMethod : int {
  kMethodZelk = 0,     // corridor and cross-correlation ratings; last file is the simulation
  kMethodIso9790 = 1,  // 10/5/0 rating of the mean of all data files
};

// How Signal.t_min or Signal.t_max was found.
enum IntervalEndMode : int {
  kIntervalEndFirstSignal = -1,  // taken from the first signal of the (sub)loadcase
  kIntervalEndGiven = 0,
  kIntervalEndAutomatic = 1,  // searched on the mean curve
};

// WF_NORM: what to do with weights that do not sum to 1.
enum WfNormChoice : int {
  kWfNormAsk = -1,  // WF_NORM not given: ask on the terminal
  kWfNormKeep = 0,
  kWfNormNormalise = 1,
};

// Post-processor and curve-file layout chosen by OUTPUT_FORMAT; the same
// numbers name the layouts where curve files are recognised and written.
enum CurveFormat : std::uint8_t {
  kCurveFormatUnset = 0,
  kCurveFormatNone = 1,
  kCurveFormatHypergraph = 2,  // XYDATA, ".dat"
  kCurveFormatLspost = 4,      // Curveplot, ".cur"
  kCurveFormatPamview = 5,     // Pamview, ".pv"
};

// Physical dimension of a signal or curve: the two letters of characters 13-14
// of an ISO channel name (the dimension names are in run/units.cpp).
enum SignalType : int {
  kTypeUnknown = 0,
  kTypeAA = 1,
  kTypeAC = 2,
  kTypeAD = 3,
  kTypeAN = 4,
  kTypeAV = 5,
  kTypeCH = 6,
  kTypeCU = 7,
  kTypeDB = 8,
  kTypeDC = 9,
  kTypeDS = 10,
  kTypeDV = 11,
  kTypeEN = 12,
  kTypeEV = 13,
  kTypeFO = 14,
  kTypeFR = 15,
  kTypeHU = 16,
  kTypeIL = 17,
  kTypeIM = 18,
  kTypeLE = 19,
  kTypeLF = 20,
  kTypeLI = 21,
  kTypeLU = 22,
  kTypeMA = 23,
  kTypeMO = 24,
  kTypePO = 25,
  kTypePR = 26,
  kTypeRE = 27,
  kTypeSA = 28,
  kTypeSE = 29,
  kTypeSP = 30,
  kTypeST = 31,
  kTypeTE = 32,
  kTypeTI = 33,
  kTypeVA = 34,
  kTypeVD = 35,
  kTypeVE = 36,
  kTypeVO = 37,
  kTypeVU = 38,
  kTypeOthers = 39,  // "00"
};
inline constexpr int kSignalTypeCount = 40;

struct CurvePoint {
  double x = 0.0;
  double y = 0.0;
};

struct Curve {
  Text x_name;  // x quantity name as the reader finds it
  Text x_unit;
  Text x_formula;  // x dimension formula in the output unit system ("TI")
  Text y_name;
  Text y_unit;
  Text y_formula;    // y dimension formula ("(MA*DS)/(TI*TI)")
  Text name;         // curve or channel name
  Text mapped_name;  // name after name mapping, at most 16 characters
  Text title;        // base name of the source file, test reference, or data file name
  SignalType y_type = kTypeUnknown;
  int signal_index = kNoSignal;
  std::vector<CurvePoint> points;  // point_count is points.size()
  double y_min = 0.0;
  double y_max = 0.0;
  double y_abs_max = 0.0;
};

struct DataFile {
  double time_shift = 0.0;  // added to every x value of the file's curves
  Text path;
  Text unit_system;  // as written on the DATAFILES line
  bool acceleration_in_g = false;
  // Number of curves read from the file; not reduced when the curves that no
  // signal uses are released.
  int curve_count = 0;
  std::vector<Curve> curves;     // curve i belongs to signal i after assignment
  std::vector<Curve> resampled;  // one per signal, on the signal's grid
  double length_factor = 0.0;    // to metres
  double mass_factor = 0.0;      // to kilograms
  double time_factor = 0.0;      // to seconds
  double length_factor2 = 0.0;   // optional second length unit
};

struct Signal {
  Text name;
  Text corridor_file;  // null when the token contains NOTSPEC
  Text x_dimension;    // ISO9790 only: x-axis dimension code, null when the token holds an 'x'
  double weight = 0.0;
  double y_norm = 0.0;  // 1e41: extremum
  double t_min = 0.0;
  double t_max = 0.0;
  IntervalEndMode t_min_mode = kIntervalEndGiven;
  IntervalEndMode t_max_mode = kIntervalEndGiven;
  double g_v = 0.0;
  double g_g = 0.0;
  double g_p = 0.0;
  double g_1 = 0.0;
  double g_2 = 0.0;
  double a_0 = 0.0;
  double b_0 = 0.0;
  double a_sigma = 0.0;
  double b_sigma = 0.0;
  double d_min = 0.0;  // -1e41 when not given
  double d_max = 0.0;  // 1e41 when not given
  double dt = 0.0;     // time step of the common grid
  std::unique_ptr<Curve> mean_curve;
  const Curve* simulation_curve = nullptr;  // element of the last data file's resampled curves
  std::unique_ptr<Curve> std_curve;         // released by the corridor rating
  std::vector<Curve> corridor_file_curves;
  std::vector<Curve> corridor;  // empty, or: inner lower, inner upper, outer lower, outer upper
  YNormMode y_norm_mode = kYNormCorridor;
  bool iso_time_window = false;  // the ISO9790 peak corridor is a time window
  double plot_y_min = 0.0;
  double plot_y_max = 0.0;
  double corridor_rating = 0.0;  // C1
  double cross_rating = 0.0;     // C2
  double signal_rating = 0.0;    // C3
  double rho = 0.0;
  double e_v = 0.0;
  double e_g = 0.0;
  double e_p = 0.0;
  double size_ratio = 0.0;
  double best_shift = 0.0;  // in grid steps
  int pair_count = 0;
  int small_sibling = 0;  // index + 1 of the sibling that makes this signal small
  double small_threshold = 0.0;
  int cfc_class = 0;  // 1000, 600, 180, 60 or 0
};

// One LOADCASE or SUBLOADCASE block; both levels use this record.
struct Loadcase {
  Text name;
  Text description;
  RatingMethod method = kMethodZelk;
  std::vector<DataFile> data_files;
  std::vector<Signal> signals;
  std::vector<Loadcase> subloadcases;
  double weight = kUnsetHigh;
  double rating = 0.0;
  double pre_t = 0.0;
  double post_t = 0.0;
  double min_ord = kUnsetLow;
  double max_ord = kUnsetHigh;
};

struct GlobalParameters {
  // The first seventeen fields are the targets of the terminal questions, in order.
  int k = 0;
  double d_min = 0.0;
  double d_max = 0.0;
  int k_v = 0;
  int k_g = 0;
  int k_p = 0;
  double g_v = 0.0;
  double g_g = 0.0;
  double g_p = 0.0;
  double g_1 = 0.0;
  double g_2 = 0.0;
  double int_min = 0.0;
  double a_thres = 0.0;
  double b_thres = 0.0;
  double a_eval = 0.0;
  double min_norm = 0.0;
  CurveFormat curve_format = kCurveFormatUnset;
  double a_0 = 1.0;
  double b_0 = 1.0;
  double a_sigma = 0.0;
  double b_sigma = 0.0;
  double b_delta_end = 0.0;
  double t_min = kUnsetLow;
  double t_max = kUnsetHigh;
  double t_unit_factor = kUnsetHigh;
  double pre_t = 0.0;
  double post_t = 0.0;
  double y_norm = kUnsetHigh;
  Text des_mod;
  Text des_glo;
  const char* curve_extension = nullptr;  // ".dat", ".cur", ".pv" or null
  bool ignore_iso_1_2 = false;
  bool ignore_iso_11_12 = false;
  WfNormChoice wf_norm = kWfNormAsk;
  YNormMode y_norm_mode = kYNormCorridor;
  std::array<std::string, 6> mode_names = {
      "corridor", "peak", "peak low with 5 points", "peak low", "peak high with 5 points", "peak high"};
  double total_rating = 0.0;
  std::string font_small_text = "small";
  std::string font_large_text = "medium";
  bool widen_outer_corridor = true;
};

// 40 rows indexed by SignalType.
struct SignalTypeTable {
  std::array<std::string, kSignalTypeCount> unit_text{};
  std::array<double, kSignalTypeCount> factor{};
  std::array<bool, kSignalTypeCount> weights_given{};
  std::array<double, kSignalTypeCount> gv{};
  std::array<double, kSignalTypeCount> gg{};
  std::array<double, kSignalTypeCount> gp{};
  std::array<double, kSignalTypeCount> g1{};
  std::array<double, kSignalTypeCount> g2{};
  std::array<double, kSignalTypeCount> signal_weight{};
};

struct ColorEntry {
  Text name;
  Text pp_color;  // colour as the post-processor files spell it (CURVE_COLORS only)
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

// Role colours and curve colours are indexes into `entries`; -1 is "not set".
struct ColorConfig {
  std::vector<int> curve_colors;
  int background = -1;
  int foreground = -1;
  int experiment = -1;
  int simulation = -1;
  int inner = -1;
  int outer = -1;
  int interval = -1;
  int reference = -1;
  std::vector<ColorEntry> entries;
  int linewidth_small = 1;
  int linewidth_large = 2;
  int pointsize_small = 4;
  int pointsize_large = 8;
};

struct NameMapping {
  std::string name;
  std::vector<std::string> aliases;
};

struct GlobalState {
  // Input file being read; while set, fatal messages add "In file %s".
  Text current_input_file;
  Text browser;
  std::string control_file;
  std::string html_main_page;
  std::string install_path;
  Text hypergraph_program;
  Text lspost_program;
  Text pamview_program;
  bool postprocessor_configured = false;
  std::string results_file;
  // No -o: the results file is the run's own "result_zelk.txt", where a link
  // is replaced, not followed.
  bool results_file_default = false;
  std::string date_text;
  bool no_report = false;
  bool start_browser = false;
  std::unique_ptr<SignalTypeTable> signal_types;
  std::unique_ptr<ColorConfig> colors;
  std::unique_ptr<GlobalParameters> parameters;  // null until the first BEGIN GLOBAL_PARAMETERS
  std::vector<Loadcase> loadcases;
  std::vector<NameMapping> name_mappings;
  std::FILE* log_file = nullptr;
  std::FILE* message_file = nullptr;
  // The errno of the first write to each of them that failed (0: none did):
  // the run then ends saying so, with exit code 1.
  int log_file_error = 0;
  int message_file_error = 0;
  Text parameter_text;      // decrypted parameter lines, joined with their line ends
  Text parameter_password;  // password stored in the encrypted parameter file
  // Open while an encrypted GLOBAL_PARAMETERS block is read.
  std::FILE* parameter_file = nullptr;
  // Set once the global parameters came from an encrypted parameter file.
  bool parameters_encrypted = false;
  // Path of the encrypted parameter file named by PARAM_FILE, when one was read.
  Text parameter_file_path;
  std::vector<Curve> channel_curves;  // collected by the channel-library callback
  // Files the curve readers opened beside those the control file names (the
  // data files of DIAdem headers): user data that no output may replace.
  std::vector<std::string> files_read;
};

// The one run state. main sets it first thing; tests install their own.
extern GlobalState* global_state;
