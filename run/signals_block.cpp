/*
 * Turns each line of a SIGNALS block into a Signal of the loadcase or subloadcase. sscanf splits a
 * line into 17 required tokens and an optional 18th filter class, reading the second straight as
 * the weight. Each other field comes from its token, from the global parameters when the token
 * holds x, or from a sentinel for automatic limits. Weights must be finite and non-negative and
 * are normalised in two groups; other bad values end the run. Tokens naming a rating mode are
 * returned and warned about only later, once the record's method is known.
 */
#include "run/signals_block.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "run/control_lines.h"
#include "run/loadcase_block.h"
#include "run/messages.h"
#include "run/parameter_file_messages.h"
#include "run/text.h"

namespace {

constexpr int kRequiredTokens = 17;
constexpr int kMaxTokens = 18;

// The tokens of one SIGNALS line as scanf splits them; `weight` is token 2.
struct SignalTokens {
  int count = 0;  // tokens read; EOF (-1) when the line holds none
  // Each buffer holds one %4095s token and its terminating zero.
  std::vector<std::array<char, 4096>> text = std::vector<std::array<char, 4096>>(kMaxTokens);
  double weight = 0.0;
  int weight_begin = -1;  // where the weight's token starts in the line

  // Token n, counted from 1 (token 2 is the weight).
  std::string operator[](int n) const { return std::string(text[static_cast<std::size_t>(n - 1)].data()); }
};

SignalTokens scan_tokens(const std::string& line) {
  SignalTokens t;
  // Buffers that sscanf never reaches stay empty, so operator[] on them gives "".
  for (auto& token : t.text) token[0] = '\0';
  auto s = [&t](int n) { return t.text[static_cast<std::size_t>(n - 1)].data(); };
  // %n stores where the weight starts, after the blanks that follow token 1. It is not counted in
  // the return value, so a count of 17 or more means every required token was read and
  // weight_begin was set.
  t.count = std::sscanf(line.c_str(),
                        "%4095s %n%lf %4095s %4095s %4095s %4095s %4095s %4095s %4095s %4095s %4095s %4095s %4095s "
                        "%4095s %4095s %4095s %4095s %4095s",
                        s(1), &t.weight_begin, &t.weight, s(3), s(4), s(5), s(6), s(7), s(8), s(9), s(10), s(11), s(12),
                        s(13), s(14), s(15), s(16), s(17), s(18));
  return t;
}

// Matches anywhere in the token, so any token containing x reads as the global value.
bool has(const std::string& token, const char* word) { return token.find(word) != std::string::npos; }
bool has_x(const std::string& token) { return token.find('x') != std::string::npos; }

// Where a signal's numbers are read, for the warnings about tokens that
// read only partly as numbers.
struct SignalPlace {
  std::string name;
  int line_number = 0;

  // "t_max of signal 11HEAD0000H3ACXA"
  std::string field(const char* field_name) const { return std::string(field_name) + " of signal " + name; }
  double number(const std::string& token, const char* field_name) const {
    return checked_number(token, line_number, field(field_name));
  }
};

// x: the global value; otherwise the number at the start of the token.
double x_or_number(const std::string& token, double global_value, const SignalPlace& place, const char* field_name) {
  return has_x(token) ? global_value : place.number(token, field_name);
}

// True when the token names a rating mode.
bool read_reference_value(const std::string& token, Signal& signal, const GlobalParameters& global) {
  // extremum is tested before x because it contains an x and would otherwise take the global
  // value.
  if (has(token, "extremum")) {
    signal.y_norm = kUnsetHigh;
    return false;
  }
  if (const std::optional<YNormMode> mode = y_norm_mode_word(token)) {
    signal.y_norm_mode = *mode;
    return true;
  }
  // x copies both the global value and the global rating mode.
  if (has_x(token)) {
    signal.y_norm = global.y_norm;
    signal.y_norm_mode = global.y_norm_mode;
    return false;
  }
  // A token that is not wholly a number still gives y_norm the value number_value reads from it;
  // the warning tells that value.
  signal.y_norm = number_value(token);
  if (!whole_number(token)) {
    print_message(
        strprintf("Warning: Y_NORM \"%s\" of signal %s names no rating mode and is no number; it is read as %g\n",
                  token.c_str(), text_of(signal.name), signal.y_norm));
  }
  return false;
}

// automatic, x (global), y (the first signal's value) or a number.
double read_time_limit(const std::string& token, double automatic, double global_value, double first_signal,
                       const SignalPlace& place, const char* field_name) {
  // Tested in this order: "automatic", then x, then y (the first signal's limit), then a number.
  // So "y" for t_min gives kFirstSignalLow.
  if (has(token, "automatic")) return automatic;
  if (has_x(token)) return global_value;
  if (token.find('y') != std::string::npos) return first_signal;
  return place.number(token, field_name);
}

// Multiplies the weights by the reciprocal of their sum, so that they sum to
// 1; weights that are all 0 stay as they are (negative ones never get here).
void normalise(std::initializer_list<double*> weights) {
  // Example: 2, 1 and 1 sum to 4, giving a factor of 0.25 and weights of 0.5, 0.25 and 0.25.
  double sum = 0.0;
  for (const double* weight : weights) sum += *weight;
  if (!(sum > 0.0)) return;
  const double factor = 1.0 / sum;
  for (double* weight : weights) *weight *= factor;
}

// Only the first character of the token counts: "C60" gives 180. Any character other than A-D, a-d
// or 0 gives -1, which add_signal turns into an error.
int filter_class_of(char c) {
  switch (c) {
    case 'A':
    case 'a':
      return 1000;
    case 'B':
    case 'b':
      return 600;
    case 'C':
    case 'c':
      return 180;
    case 'D':
    case 'd':
      return 60;
    case '0':
      return 0;
    default:
      return -1;
  }
}

// Adds the signal of one line; returns its y_norm token when that names a rating mode.
std::optional<ModeWordToken> add_signal(Loadcase& record, const std::string& line, int line_number) {
  const GlobalParameters& global = *global_state->parameters;
  const std::string record_name = record.name.value_or("");
  // The signal is appended before its line is checked; every failed check below ends the run.
  Signal& signal = record.signals.emplace_back();
  const SignalTokens t = scan_tokens(line);
  if (t.count < kRequiredTokens) {
    fatal_error(strprintf("Error: Not enough parameter for signal %s, loadcase: %s at line %d specified", t[1].c_str(),
                          record_name.c_str(), line_number));
  }
  signal.name = t[1];
  const std::string name = *signal.name;
  const SignalPlace place{name, line_number};
  // nan, inf and overflowing tokens never reach a rating; nor do negative weights.
  const auto check_finite = [&](const char* what, double value) {
    if (!std::isfinite(value)) {
      fatal_error(strprintf("Error: %s = %f is not a finite number, signal %s, loadcase %s, line %d", what, value,
                            name.c_str(), record_name.c_str(), line_number));
    }
  };
  const auto check_weight = [&](const char* what, double value) {
    check_finite(what, value);
    if (value < 0.0) {
      fatal_error(strprintf("Error: %s = %f < 0.0, signal %s, loadcase %s, line %d", what, value, name.c_str(),
                            record_name.c_str(), line_number));
    }
  };
  signal.weight = t.weight;
  const std::size_t weight_begin = static_cast<std::size_t>(t.weight_begin);
  // Reached only with at least 17 tokens, so %n has stored the offset. The weight's text is cut
  // out again only to warn when it reads just partly as a number.
  const std::string weight_token = line.substr(weight_begin, number_token_end(line, weight_begin) - weight_begin);
  if (is_cut_number(weight_token)) {
    warn_cut_number(line_number, place.field("weight"), weight_token, number_text(signal.weight));
  }
  check_weight("weight", signal.weight);
  std::optional<ModeWordToken> mode_word;
  // The mode word is kept with its line for warn_mode_words_of_other_method, which runs once the
  // record's method is known.
  if (read_reference_value(t[3], signal, global)) mode_word = ModeWordToken{name, t[3], line_number};
  check_finite("y_norm", signal.y_norm);
  signal.t_min = read_time_limit(t[4], kUnsetLow, global.t_min, kFirstSignalLow, place, "t_min");
  signal.t_max = read_time_limit(t[5], kUnsetHigh, global.t_max, kFirstSignalHigh, place, "t_max");
  // The negated >= makes a NaN limit fail too; the limits print through parameter_number_text,
  // which hides them when the parameters came encrypted.
  if (!(signal.t_max >= signal.t_min)) {
    fatal_error(strprintf("Error: t_min= %s > t_max= %s, signal %s, loadcase %s, line %d",
                          parameter_number_text(signal.t_min).c_str(), parameter_number_text(signal.t_max).c_str(),
                          name.c_str(), record_name.c_str(), line_number));
  }
  check_finite("t_min", signal.t_min);
  check_finite("t_max", signal.t_max);

  if (record.method == kMethodIso9790) {
    // The sixth token names the x-axis dimension of a cross plot.
    if (!has_x(t[6])) signal.x_dimension = t[6];
    // Under ISO9790, g_v cannot come from the line and is taken from the global parameters.
    signal.g_v = global.g_v;
  } else {
    signal.g_v = x_or_number(t[6], global.g_v, place, "g_v");
  }
  signal.g_g = x_or_number(t[7], global.g_g, place, "g_g");
  signal.g_p = x_or_number(t[8], global.g_p, place, "g_p");
  const struct {
    const char* name;
    double value;
  } parts[] = {{"gv", signal.g_v}, {"gg", signal.g_g}, {"gp", signal.g_p}};
  // The three parts are checked before normalise, so a negative one never reaches the sum.
  for (const auto& part : parts) check_weight(part.name, part.value);
  normalise({&signal.g_v, &signal.g_g, &signal.g_p});

  signal.g_1 = x_or_number(t[9], global.g_1, place, "g_1");
  check_weight("g1", signal.g_1);
  signal.g_2 = x_or_number(t[10], global.g_2, place, "g_2");
  check_weight("g2", signal.g_2);
  // g_1 and g_2 form their own group: 3 and 1 become 0.75 and 0.25.
  normalise({&signal.g_1, &signal.g_2});

  signal.a_0 = x_or_number(t[11], global.a_0, place, "a_0");
  check_finite("a_0", signal.a_0);
  signal.b_0 = x_or_number(t[12], global.b_0, place, "b_0");
  check_finite("b_0", signal.b_0);
  // Any spelling of NOTSPEC leaves corridor_file unset.
  if (!contains_ignoring_case(t[13], "NOTSPEC")) signal.corridor_file = t[13];
  signal.a_sigma = x_or_number(t[14], global.a_sigma, place, "a_sigma");
  check_finite("a_sigma", signal.a_sigma);
  signal.b_sigma = x_or_number(t[15], global.b_sigma, place, "b_sigma");
  check_finite("b_sigma", signal.b_sigma);
  // d_min and d_max start at their sentinels and are read in place by read_checked_number, which
  // gets the field name for its warnings.
  signal.d_min = kUnsetLow;
  read_checked_number(t[16], signal.d_min, line_number, place.field("d_min"));
  check_finite("d_min", signal.d_min);
  signal.d_max = kUnsetHigh;
  read_checked_number(t[17], signal.d_max, line_number, place.field("d_max"));
  check_finite("d_max", signal.d_max);
  if (signal.d_max < signal.d_min) {
    fatal_error(strprintf("Error: D_min= %f > D_max= %f, signal %s, loadcase %s, line %d", signal.d_min, signal.d_max,
                          name.c_str(), record_name.c_str(), line_number));
  }

  // Only an 18th token sets cfc_class; otherwise it keeps the Signal's default.
  if (t.count == kMaxTokens) {
    const std::string filter = t[18];
    signal.cfc_class = filter_class_of(filter[0]);
    if (signal.cfc_class < 0) {
      fatal_error(strprintf("Error: unknow filter class %s, signal %s, loadcase %s, line %d", filter.c_str(),
                            name.c_str(), record_name.c_str(), line_number));
    }
  }
  return mode_word;
}

}  // namespace

// line_number counts every line, comments and blanks included, so messages name the file's own
// lines. Reaching the end of the file without END SIGNALS returns what was read, with no check for
// an empty block.
std::vector<ModeWordToken> parse_signals_block(std::FILE* control_file, Loadcase& record, int& line_number) {
  std::vector<ModeWordToken> mode_words;
  std::string line;
  while (read_control_line(control_file, line)) {
    ++line_number;
    if (is_comment_line(line)) continue;
    // Signal lines are parsed from the text after leading blanks, so weight_begin is an offset
    // into that text.
    const std::string text = after_leading_blanks(line);
    if (matches_keyword(text, "END SIGNALS")) {
      if (record.signals.empty()) {
        fatal_error(strprintf("Error: No signals for loadcase %i up to line %d found !", current_loadcase_number(),
                              line_number));
      }
      return mode_words;
    }
    if (is_empty_line(text)) continue;
    if (auto mode_word = add_signal(record, text, line_number)) mode_words.push_back(std::move(*mode_word));
  }
  return mode_words;
}

void warn_mode_words_of_other_method(const Loadcase& record, const std::vector<ModeWordToken>& tokens) {
  // Other methods read a rating-mode word as y_norm 0; the token is printed through shown_token.
  if (record.method == kMethodIso9790) return;
  for (const ModeWordToken& word : tokens) {
    warn_control_line(word.line_number, strprintf("\"%s\" of y_norm of signal %s names a rating mode of the ISO9790 "
                                                  "method and is read as 0",
                                                  shown_token(word.token).c_str(), word.signal.c_str()));
  }
}
