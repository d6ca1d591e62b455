#include "run/parameter_checks.h"

#include <cmath>

#include "run/messages.h"

namespace {

// Names of the prompt rows as the control file spells their keywords.
constexpr const char* kRowNames[kPromptRowCount] = {
    "K",   "D_MIN", "D_MAX",   "K_V",     "K_G",     "K_P",    "G_V",      "G_G",          "G_P",
    "G_1", "G_2",   "INT_MIN", "A_THRES", "B_THRES", "A_EVAL", "MIN_NORM", "OUTPUT_FORMAT"};

std::optional<std::string> not_finite(const char* name, double value, ValueShown shown) {
  if (std::isfinite(value)) return std::nullopt;
  if (shown == ValueShown::kHidden) return strprintf("Error: %s is not a finite number", name);
  return strprintf("Error: %s %f is not a finite number", name, value);
}

std::optional<std::string> negative(const char* name, double value) {
  if (value >= 0.0) return std::nullopt;
  return std::string("Error: ") + name + " < 0";
}

double number_of_row(int row, const GlobalParameters& p) {
  switch (row) {
    case kRowDMin:
      return p.d_min;
    case kRowDMax:
      return p.d_max;
    case kRowGV:
      return p.g_v;
    case kRowGG:
      return p.g_g;
    case kRowGP:
      return p.g_p;
    case kRowG1:
      return p.g_1;
    case kRowG2:
      return p.g_2;
    case kRowIntMin:
      return p.int_min;
    case kRowAThres:
      return p.a_thres;
    case kRowBThres:
      return p.b_thres;
    case kRowAEval:
      return p.a_eval;
    case kRowMinNorm:
      return p.min_norm;
    default:
      // The integer rows K, K_V, K_G, K_P and OUTPUT_FORMAT read as 0 here; both callers handle
      // those rows before reaching this function.
      return 0.0;
  }
}

}  // namespace

// Any row outside 0 to 16 gives an empty keyword.
const char* prompt_row_keyword(int row) { return row >= 0 && row < kPromptRowCount ? kRowNames[row] : ""; }

std::string prompt_row_value_text(int row, const GlobalParameters& p) {
  switch (row) {
    case kRowK:
      return strprintf("%d", p.k);
    case kRowKV:
      return strprintf("%d", p.k_v);
    case kRowKG:
      return strprintf("%d", p.k_g);
    case kRowKP:
      return strprintf("%d", p.k_p);
    case kRowOutputFormat:
      switch (p.curve_format) {
        case kCurveFormatHypergraph:
          return "H";
        case kCurveFormatLspost:
          return "L";
        case kCurveFormatPamview:
          return "P";
        // Unset and none both print "E", the letter of no post-processor.
        case kCurveFormatUnset:
        case kCurveFormatNone:
          break;
      }
      return "E";
    default:
      // %g writes 0.5 as "0.5" and 1e-07 as "1e-07".
      return strprintf("%g", number_of_row(row, p));
  }
}

std::optional<std::string> prompted_value_problem(int row, const GlobalParameters& p, ValueShown shown) {
  switch (row) {
    case kRowK:
      // The integer rows are converted to double for the sign test; their sign is all that is
      // checked.
      return negative("K", p.k);
    case kRowKV:
      return negative("K_V", p.k_v);
    case kRowKG:
      return negative("K_G", p.k_g);
    case kRowKP:
      return negative("K_P", p.k_p);
    default:
      break;
  }
  // Only OUTPUT_FORMAT and rows out of range leave here without a problem; the integer rows inside
  // this range already returned above.
  if (row < kRowDMin || row > kRowMinNorm) return std::nullopt;
  const char* name = kRowNames[row];
  const double value = number_of_row(row, p);
  // Finiteness is tested first because NaN fails every comparison: a NaN D_MIN would pass the ">
  // 1.0" test below.
  if (auto problem = not_finite(name, value, shown)) return problem;
  switch (row) {
    case kRowDMin:
      if (value > 1.0) return std::string("Error: D_MIN > 1.0");
      break;
    case kRowDMax:
      if (value > 1.0) return std::string("Error: D_MAX > 1.0");
      break;
    case kRowG1:
    case kRowG2:
      // G_V, G_G and G_P are tested together when the block closes.
      return negative(name, value);
    case kRowIntMin:
      // Example: 0.25 and 1.0 pass; 0 and 1.5 fail.
      if (value > 0.0 && value <= 1.0) break;
      if (shown == ValueShown::kHidden) return std::string("Error: INT_MIN out of bounds (0-1)");
      return strprintf("Error: INT_MIN %f out of bounds (0-1)", value);
    default:
      break;
  }
  return std::nullopt;
}

void check_prompted_value(int row, const GlobalParameters& p, const std::string& where, ValueShown shown) {
  if (const auto problem = prompted_value_problem(row, p, shown)) fatal_error(*problem + where);
}

std::string line_suffix(int line_number) { return strprintf(" in line %d", line_number); }

void check_finite(const char* name, double value, const std::string& where, ValueShown shown) {
  if (const auto problem = not_finite(name, value, shown)) fatal_error(*problem + where);
}

void check_weight(const char* name, double value, const std::string& where, ValueShown shown) {
  // The finite check comes first: NaN fails "value >= 0.0", so negative alone would report a NaN
  // weight as "< 0".
  check_finite(name, value, where, shown);
  if (const auto problem = negative(name, value)) fatal_error(*problem + where);
}
