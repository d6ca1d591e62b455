#include "run/global_parameters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "run/left_out_parameters.h"
#include "run/messages.h"
#include "run/parameter_checks.h"
#include "run/parameter_file.h"
#include "run/parameter_file_messages.h"
#include "run/parameter_questions.h"
#include "run/text.h"
#include "run/units.h"

namespace {

// ---- messages of the block's lines ---------------------------------------

// How an error about the line being applied says where it is: its number in
// the control file, or the parameter file it came from.
std::string where(const ParameterBlock& block) {
  return block.parameter_file ? in_parameter_file(*block.parameter_file) : line_suffix(block.line_number);
}
ValueShown value_shown(const ParameterBlock& block) {
  return block.parameter_file ? ValueShown::kHidden : ValueShown::kShown;
}
void check_block_finite(const ParameterBlock& block, const char* name, double value) {
  check_finite(name, value, where(block), value_shown(block));
}

// What a warning says follows from a field's fault: with the values for a
// line of the control file, without them for one of a parameter file.
struct Outcome {
  std::string shown;
  std::string hidden;
};
// What a cut first number of a pair leaves its second: ", and b_0 then as
// 1"; without the value, whether it was read after the cut one or kept.
Outcome and_then(const char* second_name, double second, bool second_read) {
  return {std::string(", and ") + second_name + " then as " + number_text(second),
          second_read ? std::string(", and ") + second_name + " then from what follows it"
                      : std::string("; ") + second_name + " keeps its value"};
}
// What a field that holds no number keeps: "; b_0 keeps 1".
Outcome keeps(const char* name, double value) {
  return {std::string("; ") + name + " keeps " + number_text(value), std::string("; ") + name + " keeps its value"};
}
// The same for both fields of a pair: "; a_0 keeps 1 and b_0 keeps 1".
Outcome both_keep(const char* first_name, double first, const char* second_name, double second) {
  return {keeps(first_name, first).shown + " and" + keeps(second_name, second).shown.substr(1),
          std::string("; ") + first_name + " and " + second_name + " keep their values"};
}
Outcome same_outcome(const std::string& text) { return {text, text}; }

// The warning for a token of `field` that reads only partly as a number.
void tell_cut_number(const ParameterBlock& block, const std::string& field, const std::string& token, double read_as,
                     const Outcome& after = {}) {
  if (block.parameter_file) {
    warn_parameter_file_field(*block.parameter_file, field,
                              parameter_file_fault_text(NumberFault::kCut) + after.hidden);
  } else {
    warn_cut_number(block.line_number, field, token, number_text(read_as), after.shown);
  }
}
// The warning for a field that holds no number; `token` is the text there.
void tell_no_number(const ParameterBlock& block, const std::string& field, const std::string& token,
                    const Outcome& outcome) {
  if (block.parameter_file) {
    warn_parameter_file_field(*block.parameter_file, field,
                              parameter_file_fault_text(NumberFault::kNoNumber) + outcome.hidden);
  } else {
    warn_no_number(block.line_number, field, token, outcome.shown);
  }
}
// The fault of a field of the parameter file, told without its token.
void tell_hidden_fault(const ParameterBlock& block, const char* field, NumberFault fault) {
  if (fault == NumberFault::kNone) return;
  const char* outcome = fault == NumberFault::kNoNumber ? " and is read as 0" : "";
  warn_parameter_file_field(*block.parameter_file, field, parameter_file_fault_text(fault) + outcome);
}

// ---- keyword values -------------------------------------------------------

// The value of a number keyword, with the warning for a token that is not
// wholly a number.
double block_number(const std::string& value, const ParameterBlock& block, const char* field) {
  if (!block.parameter_file) return checked_number(value, block.line_number, field);
  tell_hidden_fault(block, field, number_fault(value));
  return number_value(value);
}
int block_integer(const std::string& value, const ParameterBlock& block, const char* field) {
  if (!block.parameter_file) return checked_integer(value, block.line_number, field);
  tell_hidden_fault(block, field, integer_fault(value));
  return integer_value(value);
}

// Integer parameters of the prompt table, by row.
template <int kRow, int GlobalParameters::*kField>
void read_row_integer(const std::string& value, ParameterBlock& block) {
  block.parameters->*kField = block_integer(value, block, prompt_row_keyword(kRow));
  check_prompted_value(kRow, *block.parameters, where(block), value_shown(block));
}
// A number of the prompt table, checked as an answer on the terminal is.
template <int kRow, double GlobalParameters::*kField>
void read_row_number(const std::string& value, ParameterBlock& block) {
  block.parameters->*kField = block_number(value, block, prompt_row_keyword(kRow));
  check_prompted_value(kRow, *block.parameters, where(block), value_shown(block));
}
void read_output_format(const std::string& value, ParameterBlock& block) {
  // The examined text is the rest of the line, comment included.
  block.parameters->curve_format = curve_format_from_text(value, block.parameter_file);
}

bool is_word_end(const std::string& text, std::size_t at) { return at >= text.size() || is_white_space(text[at]); }

std::size_t skip_white_space_at(const std::string& text, std::size_t at) {
  while (at < text.size() && is_white_space(text[at])) ++at;
  return at;
}

// "x" or "automatic" keep the automatic start; then "x" or a word beginning
// with 'a' keeps the automatic end.
void read_time_range(const std::string& value, ParameterBlock& block) {
  GlobalParameters& p = *block.parameters;
  const std::string text = cut_at_semicolon(value);
  std::size_t at = skip_white_space_at(text, 0);
  std::string cut_start;  // the start's token when it reads only partly as a number
  if (at < text.size() && (text[at] == 'x' || text.compare(at, 9, "automatic") == 0)) {
    while (!is_word_end(text, at)) ++at;
  } else {
    double start = 0.0;
    int taken = 0;
    if (std::sscanf(text.c_str() + at, "%lf%n", &start, &taken) != 1) {
      fatal_error("Error: T_MIN/T_MAX value is neither x, automatic nor a number" + where(block));
    }
    p.t_min = start;
    check_block_finite(block, "T_MIN", p.t_min);
    const std::string token = text.substr(at, number_token_end(text, at) - at);
    if (is_cut_number(token)) cut_start = token;
    at += static_cast<std::size_t>(taken);
  }
  at = skip_white_space_at(text, at);
  const bool keeps_end = at < text.size() && (text[at] == 'x' || text[at] == 'a');
  if (cut_start.empty()) {
    if (!keeps_end) p.t_max = block_number(text.substr(at), block, "T_MAX");
  } else {
    // The end is read from the rest of the start's token.
    if (!keeps_end) p.t_max = number_value(text.substr(at));
    tell_cut_number(block, "T_MIN", cut_start, p.t_min, and_then("T_MAX", p.t_max, !keeps_end));
  }
  check_block_finite(block, "T_MAX", p.t_max);
}

// True when the words of the text from `at` up to a ';' are all x: x keeps a
// value of a pair, as it does in an answer on the terminal.
bool only_x_words(const std::string& text, std::size_t at) {
  const std::string words = cut_at_semicolon(text.substr(std::min(at, text.size())));
  std::size_t begin = skip_white_space_at(words, 0);
  while (begin < words.size()) {
    const std::size_t end = number_token_end(words, begin);
    if (words.compare(begin, end - begin, "x") != 0) return false;
    begin = skip_white_space_at(words, end);
  }
  return true;
}

// Two numbers ("%lf %lf"); a field that is no number keeps its value.
void read_number_pair(const std::string& value, const ParameterBlock& block, const char* first_name, double& first,
                      const char* second_name, double& second) {
  const std::vector<ScannedNumber> numbers = scan_numbers(value, 2);
  if (!numbers.empty()) first = numbers[0].value;
  if (numbers.size() == 2) second = numbers[1].value;
  if (!numbers.empty() && numbers[0].cut) {
    tell_cut_number(block, first_name, numbers[0].token, first, and_then(second_name, second, numbers.size() == 2));
  } else if (numbers.size() == 2 && numbers[1].cut) {
    tell_cut_number(block, second_name, numbers[1].token, second);
  } else if (numbers.empty()) {
    const std::string token = token_at(value, 0);
    if (!token.empty() && !only_x_words(value, 0)) {
      tell_no_number(block, first_name, token, both_keep(first_name, first, second_name, second));
    } else if (token.empty()) {
      tell_no_number(block, std::string(first_name) + "/" + second_name, token,
                     both_keep(first_name, first, second_name, second));
    }
  } else if (numbers.size() == 1) {
    const std::string token = token_at(value, numbers[0].end);
    if (token.empty()) {
      const std::string pair = std::string(first_name) + "/" + second_name;
      if (block.parameter_file) {
        warn_parameter_file_field(*block.parameter_file, pair, "holds one number" + keeps(second_name, second).hidden);
      } else {
        warn_control_line(block.line_number, pair + " holds one number" + keeps(second_name, second).shown);
      }
    } else if (!only_x_words(value, numbers[0].end)) {
      tell_no_number(block, second_name, token, keeps(second_name, second));
    }
  }
  check_block_finite(block, first_name, first);
  check_block_finite(block, second_name, second);
}
void read_corridor_scale(const std::string& value, ParameterBlock& block) {
  read_number_pair(value, block, "a_0", block.parameters->a_0, "b_0", block.parameters->b_0);
}
void read_corridor_sigma(const std::string& value, ParameterBlock& block) {
  read_number_pair(value, block, "a_sigma", block.parameters->a_sigma, "b_sigma", block.parameters->b_sigma);
}
void read_plot_range(const std::string& value, ParameterBlock& block) {
  read_number_pair(value, block, "PreT_LC", block.parameters->pre_t, "PostT_LC", block.parameters->post_t);
}

void read_y_norm(const std::string& value, ParameterBlock& block) {
  GlobalParameters& p = *block.parameters;
  const std::string text = cut_at_semicolon(value);
  if (text.find("extremum") != std::string::npos) {
    p.y_norm = kUnsetHigh;
    return;
  }
  if (const std::optional<YNormMode> mode = y_norm_mode_word(text)) {
    p.y_norm_mode = *mode;
    return;
  }
  p.y_norm = number_value(text);
  if (!whole_number(text)) {
    if (block.parameter_file) {
      warn_parameter_file_field(*block.parameter_file, "Y_NORM",
                                number_fault(text) == NumberFault::kNoNumber
                                    ? "names no rating mode and holds no number; it is read as 0"
                                    : "names no rating mode and is only partly a number; it is read in part");
    } else {
      print_message(
          strprintf("Warning: Y_NORM \"%s\" in line %d names no rating mode and is no number; it is read as %g\n",
                    trimmed(text).c_str(), block.line_number, p.y_norm));
    }
  }
  check_block_finite(block, "Y_NORM", p.y_norm);
}

void read_iso_names(const std::string& value, ParameterBlock& block) {
  GlobalParameters& p = *block.parameters;
  std::size_t at = skip_white_space_at(value, 0);
  if (at < value.size() && (value[at] == 'N' || value[at] == 'n')) p.ignore_iso_1_2 = true;
  while (!is_word_end(value, at)) ++at;
  at = skip_white_space_at(value, at);
  if (at < value.size() && (value[at] == 'N' || value[at] == 'n')) p.ignore_iso_11_12 = true;
}

void read_b_delta_end(const std::string& value, ParameterBlock& block) {
  block.parameters->b_delta_end = block_number(value, block, "B_DELTA_END");
  check_block_finite(block, "B_DELTA_END", block.parameters->b_delta_end);
}

// At most 100 characters, cut at ';' and then at the first blank; a line end
// before either stays part of the text.
std::string font_text(const std::string& value) {
  std::string text = skip_white_space(value).substr(0, 100);
  text = cut_at_semicolon(text);
  return text.substr(0, text.find(' '));
}
void read_font_small(const std::string& value, ParameterBlock& block) {
  block.parameters->font_small_text = font_text(value);
}
void read_font_large(const std::string& value, ParameterBlock& block) {
  block.parameters->font_large_text = font_text(value);
}

void read_des_mod(const std::string& value, ParameterBlock& block) {
  block.parameters->des_mod = trimmed(cut_at_semicolon(value));
}
void read_des_glo(const std::string& value, ParameterBlock& block) {
  block.parameters->des_glo = trimmed(cut_at_semicolon(value));
}

void read_wf_norm(const std::string& value, ParameterBlock& block) {
  block.parameters->wf_norm = contains_letter(value, 'y') ? kWfNormNormalise : kWfNormKeep;
}

void read_dim_weights(const std::string& value, ParameterBlock& block) {
  const std::string text = skip_white_space(value);
  if (text.size() < 2) return;  // no code: no known type
  const SignalType type = signal_type_code(text.substr(0, 2));
  if (type <= 0 || type >= kSignalTypeCount) return;
  // gv, gg, gp, g1, g2 and a signal weight, as "%lf %lf %lf %lf %lf %lf" reads them.
  static constexpr std::array<const char*, 6> kFields = {"DIM_WEIGHTS gv", "DIM_WEIGHTS gg", "DIM_WEIGHTS gp",
                                                         "DIM_WEIGHTS g1", "DIM_WEIGHTS g2", "DIM_WEIGHTS weight"};
  const std::string numbers_text = text.substr(2);
  const std::vector<ScannedNumber> numbers = scan_numbers(numbers_text, kFields.size());
  bool told = false;
  for (std::size_t i = 0; i < numbers.size() && !told; ++i) {
    if (!numbers[i].cut) continue;
    tell_cut_number(block, kFields[i], numbers[i].token, numbers[i].value);
    told = true;
  }
  const std::size_t count = numbers.size();
  // A field there that holds no number ends the numbers of the line.
  const std::string stop_token = token_at(numbers_text, numbers.empty() ? 0 : numbers.back().end);
  if (!told && count < kFields.size() && !stop_token.empty()) {
    const char* outcome = count == 0  ? "; the line is passed over"
                          : count < 5 ? "; the line holds too few numbers"
                                      : "; the line gives no signal weight";
    tell_no_number(block, kFields[count], stop_token, same_outcome(outcome));
  }
  // A text there that is no number passes the line over; nothing at all is too few numbers.
  if (numbers.empty() && !skip_white_space(numbers_text).empty()) return;
  if (count < 5) fatal_error("Error: Wrong number of arguments in DIM_WEIGHTS definition !");
  double gv = numbers[0].value, gg = numbers[1].value, gp = numbers[2].value, g1 = numbers[3].value,
         g2 = numbers[4].value;
  const double weight = count == 6 ? numbers[5].value : 0.0;
  const std::string line = where(block);
  const ValueShown shown = value_shown(block);
  check_weight("DIM_WEIGHTS gv", gv, line, shown);
  check_weight("DIM_WEIGHTS gg", gg, line, shown);
  check_weight("DIM_WEIGHTS gp", gp, line, shown);
  check_weight("DIM_WEIGHTS g1", g1, line, shown);
  check_weight("DIM_WEIGHTS g2", g2, line, shown);
  // A signal weight of -1.0 or below means "not given"; one between that and
  // 0 would enter the ratings as a negative weight.
  if (count == 6) {
    check_finite("DIM_WEIGHTS weight", weight, line, shown);
    if (weight > -1.0) check_weight("DIM_WEIGHTS weight", weight, line, shown);
  }
  const double s1 = gv + gg + gp;
  if (!(s1 > 0.0)) fatal_error("Error: Wrong DIM_WEIGHTS definition gv + gg + gp < 0 !");
  const double f1 = 1.0 / s1;
  gv *= f1;
  gg *= f1;
  gp *= f1;
  const double s2 = g1 + g2;
  if (!(s2 > 0.0)) fatal_error("Error: Wrong DIM_WEIGHTS definition g1 + g2 < 0 !");
  const double f2 = 1.0 / s2;
  g1 *= f2;
  g2 *= f2;
  SignalTypeTable& table = *global_state->signal_types;
  table.gv[type] = gv;
  table.gg[type] = gg;
  table.gp[type] = gp;
  table.g1[type] = g1;
  table.g2[type] = g2;
  if (count == 6) table.signal_weight[type] = weight;
  table.weights_given[type] = true;
}

// PARAM_FILE must be the block's first keyword line; the block's lines then
// come from the decrypted file.
void read_param_file(const std::string& value, ParameterBlock& block) {
  if (block.parameter_line_count != 0) {
    fatal_error("Error: Mixing parameter file and global parameters not allowed !");
  }
  const std::string path = trimmed(cut_at_semicolon(value));
  open_parameter_file(path);
  block.parameter_file = path;
}

void read_t_unit(const std::string& value, ParameterBlock& block) { block.t_unit = trimmed(cut_at_semicolon(value)); }

// ---- the keyword table ----------------------------------------------------

enum ValueStart { kDirectlyAfter, kOneCharacterAfter };

struct ParameterKeyword {
  const char* keyword;
  ValueStart start;
  int prompt_bit;
  int question_bit;
  void (*read)(const std::string& value, ParameterBlock& block);
};

// In the order in which a line is tested; no keyword is a prefix of another.
const ParameterKeyword kParameterKeywords[] = {
    {"K ", kDirectlyAfter, 0x1, 0, read_row_integer<kRowK, &GlobalParameters::k>},
    {"D_MIN", kOneCharacterAfter, 0x2, 0, read_row_number<kRowDMin, &GlobalParameters::d_min>},
    {"D_MAX", kOneCharacterAfter, 0x4, 0, read_row_number<kRowDMax, &GlobalParameters::d_max>},
    {"K_V", kOneCharacterAfter, 0x8, 0, read_row_integer<kRowKV, &GlobalParameters::k_v>},
    {"K_G", kOneCharacterAfter, 0x10, 0, read_row_integer<kRowKG, &GlobalParameters::k_g>},
    {"K_P", kOneCharacterAfter, 0x20, 0, read_row_integer<kRowKP, &GlobalParameters::k_p>},
    {"G_V", kOneCharacterAfter, 0x40, 0, read_row_number<kRowGV, &GlobalParameters::g_v>},
    {"G_G", kOneCharacterAfter, 0x80, 0, read_row_number<kRowGG, &GlobalParameters::g_g>},
    {"G_P", kOneCharacterAfter, 0x100, 0, read_row_number<kRowGP, &GlobalParameters::g_p>},
    {"G_1", kOneCharacterAfter, 0x200, 0, read_row_number<kRowG1, &GlobalParameters::g_1>},
    {"G_2", kOneCharacterAfter, 0x400, 0, read_row_number<kRowG2, &GlobalParameters::g_2>},
    {"INT_MIN", kDirectlyAfter, 0x800, 0, read_row_number<kRowIntMin, &GlobalParameters::int_min>},
    {"A_THRES", kOneCharacterAfter, 0x1000, 0, read_row_number<kRowAThres, &GlobalParameters::a_thres>},
    {"B_THRES", kOneCharacterAfter, 0x2000, 0, read_row_number<kRowBThres, &GlobalParameters::b_thres>},
    {"A_EVAL", kOneCharacterAfter, 0x4000, 0, read_row_number<kRowAEval, &GlobalParameters::a_eval>},
    {"MIN_NORM", kOneCharacterAfter, 0x8000, 0, read_row_number<kRowMinNorm, &GlobalParameters::min_norm>},
    {"OUTPUT_FORMAT", kOneCharacterAfter, 0x10000, 0, read_output_format},
    {"T_MIN/T_MAX", kDirectlyAfter, 0, kQuestionTimeRange, read_time_range},
    {"a_0/b_0", kDirectlyAfter, 0, kQuestionCorridorScale, read_corridor_scale},
    {"a_sigma/b_sigma", kDirectlyAfter, 0, kQuestionCorridorSigma, read_corridor_sigma},
    {"Y_NORM", kDirectlyAfter, 0, kQuestionYNorm, read_y_norm},
    {"PreT_LC/PostT_LC", kDirectlyAfter, 0, kQuestionPlotRange, read_plot_range},
    {"ISONAME_1-2/11-12", kDirectlyAfter, 0, kQuestionIsoNames, read_iso_names},
    {"B_DELTA_END", kDirectlyAfter, 0, kQuestionDeltaEnd, read_b_delta_end},
    {"FONT_SMALL", kDirectlyAfter, 0, kQuestionFontSmall, read_font_small},
    {"FONT_LARGE", kDirectlyAfter, 0, kQuestionFontLarge, read_font_large},
    {"DES_MOD", kDirectlyAfter, 0, 0, read_des_mod},
    {"DES_GLO", kDirectlyAfter, 0, 0, read_des_glo},
    {"WF_NORM", kDirectlyAfter, 0, kQuestionWeightNormalise, read_wf_norm},
    {"DIM_WEIGHTS", kDirectlyAfter, 0, 0, read_dim_weights},
    {"PARAM_FILE", kDirectlyAfter, 0, 0, read_param_file},
    {"T_UNIT", kDirectlyAfter, 0, 0, read_t_unit},
};

// ---- closing the block ----------------------------------------------------

const char* extension_of(CurveFormat format) {
  switch (format) {
    case kCurveFormatHypergraph:
      return ".dat";
    case kCurveFormatLspost:
      return ".cur";
    case kCurveFormatPamview:
      return ".pv";
    case kCurveFormatUnset:
    case kCurveFormatNone:
      return nullptr;
  }
  return nullptr;
}

void warn_no_time_unit() {
  std::fputs("Warning: T_UNIT not defined. Using output time unit for t_min/t_max!\n", stderr);
}

void apply_time_unit(ParameterBlock& block) {
  if (block.t_unit) {
    block.parameters->t_unit_factor = time_unit_factor(*block.t_unit);
    block.t_unit.reset();
  } else {
    warn_no_time_unit();
  }
}

// `parameter_file` names the encrypted file the parameters came from.
void check_and_normalise(GlobalParameters& p, const Text& parameter_file) {
  if (!(p.min_norm >= 0.0 && p.min_norm <= 1.0)) {
    if (parameter_file) {
      fatal_error("Error: Parameter MIN_NORM out of bounds ( 0.0 - 1.0 )" + in_parameter_file(*parameter_file) + " !");
    }
    fatal_error(strprintf("Error: Parameter MIN_NORM %f out of bounds ( 0.0 - 1.0 ) !", p.min_norm));
  }
  if (!(p.g_v >= 0.0)) fatal_error("Error: Global parameter gv < 0.0 !");
  if (!(p.g_g >= 0.0)) fatal_error("Error: Global parameter gg < 0.0 !");
  if (!(p.g_p >= 0.0)) fatal_error("Error: Global parameter gp < 0.0 !");
  const double sum = p.g_v + p.g_g + p.g_p;
  if (sum > 0.0) {
    const double factor = 1.0 / sum;
    p.g_v *= factor;
    p.g_g *= factor;
    p.g_p *= factor;
  }
}

// After the text of an encrypted parameter file the block may hold nothing
// but comments, empty lines and its END line.
void read_rest_of_encrypted_block(std::FILE* control_file, int& line_number) {
  std::string line;
  while (read_control_line(control_file, line)) {
    ++line_number;
    if (is_comment_line(line)) continue;
    const std::string text = after_leading_blanks(line);
    if (matches_keyword(text, "END GLOBAL_PARAMETERS")) return;
    if (is_empty_line(text)) continue;
    fatal_error(strprintf("Error: Unknown keyword: |%s| ... in line %d", text.c_str(), line_number));
  }
}

}  // namespace

CurveFormat curve_format_from_text(const std::string& text, const Text& parameter_file) {
  for (const char c : text) {
    switch (c) {
      case 'e':
      case 'E':
        return kCurveFormatNone;
      case 'h':
      case 'H':
        return kCurveFormatHypergraph;
      case 'l':
      case 'L':
        return kCurveFormatLspost;
      case 'p':
      case 'P':
        return kCurveFormatPamview;
      default:
        break;
    }
  }
  if (parameter_file) {
    std::fprintf(stderr, "Unknown postprozessor program%s!\n", in_parameter_file(*parameter_file).c_str());
  } else {
    std::fprintf(stderr, "Unknown postprozessor program: %s!\n", text.c_str());
  }
  std::fputs("Hypergraph, LSPOST and Pamview are supported.\n", stderr);
  std::fputs("No HTML output is created.\n", stderr);
  global_state->no_report = true;
  return kCurveFormatNone;
}

ParameterLinesEnd read_parameter_lines(const LineSource& next_line, int& line_number, ParameterBlock& block) {
  std::string line;
  while (next_line(line)) {
    ++line_number;
    if (is_comment_line(line)) continue;
    const std::string text = after_leading_blanks(line);
    block.line_number = line_number;
    const ParameterKeyword* matched = nullptr;
    for (const ParameterKeyword& keyword : kParameterKeywords) {
      if (matches_keyword(text, keyword.keyword)) {
        matched = &keyword;
        break;
      }
    }
    if (matched != nullptr) {
      const std::string keyword = matched->keyword;
      matched->read(value_after(text, keyword.size(), matched->start == kOneCharacterAfter), block);
      block.prompt_mask |= matched->prompt_bit;
      block.question_flags |= matched->question_bit;
      ++block.parameter_line_count;
      continue;
    }
    if (matches_keyword(text, "END GLOBAL_PARAMETERS")) return ParameterLinesEnd::kEndKeyword;
    if (is_empty_line(text)) continue;
    if (block.parameter_file) fatal_error("Error: Unknown keyword" + in_parameter_file(*block.parameter_file));
    fatal_error(strprintf("Error: Unknown keyword: |%s| ... in line %d", text.c_str(), line_number));
  }
  return ParameterLinesEnd::kSourceEnded;
}

void parse_global_parameters_block(std::FILE* control_file, int& line_number) {
  // The encrypted file of an earlier block is closed; this block's lines
  // could not be told from the rest of that one.
  if (global_state->parameters_encrypted) {
    fatal_error(strprintf("Error: GLOBAL_PARAMETERS block after an encrypted parameter file in line %d", line_number));
  }
  // A new record replaces the one of an earlier block.
  global_state->parameters = std::make_unique<GlobalParameters>();
  for (double& weight : global_state->signal_types->signal_weight) weight = -1.0;

  ParameterBlock block;
  block.parameters = global_state->parameters.get();
  // Once PARAM_FILE has opened the encrypted file, lines come from it.
  const LineSource block_lines = [control_file](std::string& line) {
    if (global_state->parameter_file != nullptr) return read_parameter_file_line(line);
    return read_control_line(control_file, line);
  };
  read_parameter_lines(block_lines, line_number, block);

  GlobalParameters& p = *block.parameters;
  if (global_state->parameter_file != nullptr) {
    // Nothing is asked for parameters that come encrypted, and their T_UNIT
    // has no effect; what the file leaves out is told.
    read_rest_of_encrypted_block(control_file, line_number);
    close_parameter_file();
    const std::string file = text_of(global_state->parameter_file_path);
    warn_left_out_parameters(block, file);
    check_left_out_parameters(p, block.prompt_mask, file);
  } else {
    ask_missing_global_parameters(p, block.prompt_mask, block.question_flags);
    apply_time_unit(block);
  }
  p.curve_extension = extension_of(p.curve_format);
  check_and_normalise(p, block.parameter_file);
}
