/*
 * Reads LOADCASE blocks and the SUBLOADCASE blocks nested in them into Loadcase records, with one
 * parser driven by a keyword table per level. A loadcase first takes PreT/PostT from the global
 * parameters; a subloadcase is appended to its loadcase and inherits that loadcase's method and
 * plot factors as read so far. DATAFILES and SIGNALS blocks go to their own parsers on the same
 * file and line counter, and SIGNALS mode words are held until the block ends so they are judged
 * against the final method. After each block the terminal is asked for any weight, name or
 * description still unset.
 */
#include "run/loadcase_block.h"

#include <string>
#include <vector>

#include "run/control_lines.h"
#include "run/datafiles_block.h"
#include "run/messages.h"
#include "run/parameter_checks.h"
#include "run/signals_block.h"
#include "run/terminal_input.h"
#include "run/text.h"

namespace {

// The keywords of one level; both levels fill the same record.
struct BlockLevel {
  const char* weight;
  const char* name;
  const char* description;
  const char* post_t;
  const char* pre_t;
  const char* min_ord;
  const char* max_ord;
  const char* end;
  const char* block_word;  // as the unknown-keyword message names the block
  // Turns off nested SUBLOADCASE blocks and makes an "x" plot factor fall back to the global value
  // instead of the record's own.
  bool is_subloadcase;
};

// A loadcase's keywords end in _LC and a subloadcase's in _SLC; METHOD, BEGIN DATAFILES and BEGIN
// SIGNALS are shared by both levels.
const BlockLevel kLoadcaseLevel = {"WF_LC",     "NAM_LC",    "DES_LC",       "PostT_LC", "PreT_LC",
                                   "MinOrd_LC", "MaxOrd_LC", "END LOADCASE", "LOADCASE", false};
const BlockLevel kSubloadcaseLevel = {"WF_SLC",     "NAM_SLC",    "DES_SLC",         "PostT_SLC",   "PreT_SLC",
                                      "MinOrd_SLC", "MaxOrd_SLC", "END SUBLOADCASE", "SUBLOADCASE", true};

// Passed to ask_for_word as the length for a name or description typed on the terminal.
constexpr int kWordLength = 100;

// "x" keeps the value (`x_value`); otherwise the number there.
void read_plot_factor(const std::string& value, double& field, double x_value, int line_number, const char* keyword) {
  const std::string text = skip_white_space(value);
  // Only the first non-blank character is looked at, so "x2" also keeps the value, while an empty
  // value goes to checked_number.
  field = (!text.empty() && text[0] == 'x') ? x_value : checked_number(text, line_number, keyword);
}

// "automatic" anywhere keeps the value; otherwise the number there.
void read_ordinate_factor(const std::string& value, double& field, int line_number, const char* keyword) {
  const std::string text = cut_at_semicolon(value);
  // Any text containing "automatic", for example "automatic 5", leaves the field as it was, so the
  // record's starting value stays.
  if (text.find("automatic") == std::string::npos) field = checked_number(text, line_number, keyword);
}

void read_method(const std::string& value, RatingMethod& method) {
  const std::string text = skip_white_space(value);
  // An unrecognised method word leaves `method` as it was, with no message.
  if (matches_keyword(text, "ZELK"))
    method = kMethodZelk;
  else if (matches_keyword(text, "ISO9790"))
    method = kMethodIso9790;
}

// Weight, name and description that the block left out, in this order.
void ask_missing(Loadcase& record, const std::string& which, const char* weight_keyword) {
  // The weight is asked first, and the answer gets the same check_weight as a keyword line, naming
  // the terminal instead of a line.
  if (is_unset_high(record.weight)) {
    record.weight = ask_for_number_word("Enter weigth for " + which + ":\n");
    // An unset weight would enter the ratings as 1e41.
    if (is_unset_high(record.weight)) fatal_error("Error: No weight given for " + which);
    check_weight(weight_keyword, record.weight, " in the answer on the terminal");
  }
  // Only a name or description that no keyword line set is asked for.
  if (!record.name) record.name = ask_for_word("Enter name for " + which + ":\n", kWordLength);
  if (!record.description) record.description = ask_for_word("Enter description for " + which + ":\n", kWordLength);
}

// Declared ahead because parse_block and parse_subloadcase_block call each other.
void parse_block(std::FILE* file, Loadcase& record, int& line_number, const BlockLevel& level);

void parse_subloadcase_block(std::FILE* file, Loadcase& loadcase, int& line_number) {
  // `sub` stays valid while it is read because a subloadcase block cannot open another
  // SUBLOADCASE, so nothing else is appended to this vector; its count then numbers it, e.g. the
  // third nested block is subloadcase 3.
  Loadcase& sub = loadcase.subloadcases.emplace_back();
  // The high weight sentinel lets ask_missing see that no weight line came; the low/high ordinate
  // sentinels are what a MinOrd/MaxOrd "automatic" line keeps.
  sub.weight = kUnsetHigh;
  sub.min_ord = kUnsetLow;
  sub.max_ord = kUnsetHigh;
  // Taken as the loadcase has them when this BEGIN SUBLOADCASE line is reached; a METHOD, PreT or
  // PostT line later in the loadcase does not reach this subloadcase.
  sub.method = loadcase.method;
  sub.post_t = loadcase.post_t;
  sub.pre_t = loadcase.pre_t;
  parse_block(file, sub, line_number, kSubloadcaseLevel);
  ask_missing(sub,
              strprintf("subloadcase %d (loadcase %d)", static_cast<int>(loadcase.subloadcases.size()),
                        current_loadcase_number()),
              kSubloadcaseLevel.weight);
}

// Reads until the level's END line or the end of the file, counting every line, comments included,
// so messages give the control file's line.
void parse_block(std::FILE* file, Loadcase& record, int& line_number, const BlockLevel& level) {
  const GlobalParameters& global = *global_state->parameters;
  // Told at the end of the block, when the record's method is known.
  std::vector<ModeWordToken> mode_words;
  std::string line;
  while (read_control_line(file, line)) {
    // Nested block parsers advance this same counter, so numbering continues across them.
    ++line_number;
    if (is_comment_line(line)) continue;
    const std::string text = after_leading_blanks(line);
    const auto value = [&text](const char* keyword) { return value_after(text, std::string(keyword).size(), false); };
    if (matches_keyword(text, level.weight)) {
      record.weight =
          checked_number(value_after(text, std::string(level.weight).size(), true), line_number, level.weight);
      check_weight(level.weight, record.weight, line_suffix(line_number));
    } else if (matches_keyword(text, level.name)) {
      record.name = trimmed(cut_at_semicolon(value(level.name)));
    } else if (matches_keyword(text, level.description)) {
      record.description = trimmed(cut_at_semicolon(value(level.description)));
    } else if (matches_keyword(text, level.post_t)) {
      // For a subloadcase, "x" takes the global PostT even though the record began with its
      // loadcase's; for a loadcase, "x" keeps its own, which began as the global one.
      read_plot_factor(value(level.post_t), record.post_t, level.is_subloadcase ? global.post_t : record.post_t,
                       line_number, level.post_t);
      check_finite(level.post_t, record.post_t, line_suffix(line_number));
    } else if (matches_keyword(text, level.pre_t)) {
      read_plot_factor(value(level.pre_t), record.pre_t, level.is_subloadcase ? global.pre_t : record.pre_t,
                       line_number, level.pre_t);
      check_finite(level.pre_t, record.pre_t, line_suffix(line_number));
    } else if (matches_keyword(text, "METHOD")) {
      read_method(value("METHOD"), record.method);
    } else if (matches_keyword(text, level.min_ord)) {
      read_ordinate_factor(value(level.min_ord), record.min_ord, line_number, level.min_ord);
      check_finite(level.min_ord, record.min_ord, line_suffix(line_number));
    } else if (matches_keyword(text, level.max_ord)) {
      read_ordinate_factor(value(level.max_ord), record.max_ord, line_number, level.max_ord);
      check_finite(level.max_ord, record.max_ord, line_suffix(line_number));
    } else if (matches_keyword(text, "BEGIN DATAFILES")) {
      parse_datafiles_block(file, record, line_number);
    } else if (matches_keyword(text, "BEGIN SIGNALS")) {
      std::vector<ModeWordToken> block_words = parse_signals_block(file, record, line_number);
      // Mode words gather across every SIGNALS block of this record.
      mode_words.insert(mode_words.end(), block_words.begin(), block_words.end());
    } else if (!level.is_subloadcase && matches_keyword(text, "BEGIN SUBLOADCASE")) {
      parse_subloadcase_block(file, record, line_number);
    } else if (matches_keyword(text, level.end)) {
      break;
    } else if (!is_empty_line(text)) {
      fatal_error(
          strprintf("Error: Unknown keyword %s in the %s block line %d", text.c_str(), level.block_word, line_number));
    }
  }
  // Runs once per block, also when the file ended without an END line, after METHOD can no longer
  // change.
  warn_mode_words_of_other_method(record, mode_words);
}

}  // namespace

// The count includes the record being read, so the first block is loadcase 1.
int current_loadcase_number() { return static_cast<int>(global_state->loadcases.size()); }

void parse_loadcase_block(std::FILE* control_file, Loadcase& loadcase, int& line_number) {
  // Set before parsing so a PreT_LC/PostT_LC "x" keeps the global value and subloadcases inherit
  // it unless overridden.
  loadcase.pre_t = global_state->parameters->pre_t;
  loadcase.post_t = global_state->parameters->post_t;
  parse_block(control_file, loadcase, line_number, kLoadcaseLevel);
  // Asked only after all the loadcase's subloadcases were read and asked for.
  ask_missing(loadcase, strprintf("loadcase %d", current_loadcase_number()), kLoadcaseLevel.weight);
}
