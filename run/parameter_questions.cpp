/*
 * Asks on the terminal for the global parameters that a plain GLOBAL_PARAMETERS block leaves out.
 * Table rows are asked first, one for each clear bit of the prompt mask, and stored through member
 * pointers into GlobalParameters. Then come single words for DES_MOD and DES_GLO, then the paired
 * questions for each clear bit of the question flags. A number answer may keep the block's value
 * with a keeping word. Each answer is checked as soon as it is read, so a bad one ends the run
 * before the next question.
 */
#include "run/parameter_questions.h"

#include <cstdio>
#include <optional>
#include <string>

#include "run/control_lines.h"
#include "run/global_parameters.h"
#include "run/messages.h"
#include "run/parameter_checks.h"
#include "run/terminal_input.h"

namespace {

// Selects the reader: a whole-line integer, a whole-line number or a single character.
enum AnswerKind { kInteger, kNumber, kCharacter };

// integer_field is set only on kInteger rows and number_field only on kNumber rows; the kCharacter
// row uses neither and sets curve_format instead.
struct PromptRow {
  const char* question;
  AnswerKind kind;
  int GlobalParameters::*integer_field;
  double GlobalParameters::*number_field;
};

// Row i belongs to bit i of prompt_mask.
const PromptRow kPromptRows[] = {
    {"Enter exponent K for the corridor method:", kInteger, &GlobalParameters::k, nullptr},
    {"Enter D_MIN for the phase correlation:", kNumber, nullptr, &GlobalParameters::d_min},
    {"Enter D_MAX for the phase correlation:", kNumber, nullptr, &GlobalParameters::d_max},
    {"Enter exponent K_V for the progression rating of the cross correlation:", kInteger, &GlobalParameters::k_v,
     nullptr},
    {"Enter exponent K_G for the size rating of the cross correlation:", kInteger, &GlobalParameters::k_g, nullptr},
    {"Enter exponent K_P for the phase rating of the cross correlation:", kInteger, &GlobalParameters::k_p, nullptr},
    {"Enter factor G_V for the progression rating of the cross correlation:", kNumber, nullptr, &GlobalParameters::g_v},
    {"Enter factor G_G for the size rating of the cross correlation:", kNumber, nullptr, &GlobalParameters::g_g},
    {"Enter factor G_P for the phase rating of the cross correlation:", kNumber, nullptr, &GlobalParameters::g_p},
    {"Enter factor G_1 for the corridor correlation:", kNumber, nullptr, &GlobalParameters::g_1},
    {"Enter factor G_2 for the cross correlation:", kNumber, nullptr, &GlobalParameters::g_2},
    {"Enter the minimum time interval INT_MIN for the cross correlation:", kNumber, nullptr,
     &GlobalParameters::int_min},
    {"Enter the threshold value A_THRES for the calculation of the start of evaluation interval:", kNumber, nullptr,
     &GlobalParameters::a_thres},
    {"Enter the threshold value B_THRES for the calculation of the end of the evaluation interval:", kNumber, nullptr,
     &GlobalParameters::b_thres},
    {"Enter A_EVAL to enlarge the the evaluation interval:", kNumber, nullptr, &GlobalParameters::a_eval},
    {"Enter MIN_NORM to define 'small signals':", kNumber, nullptr, &GlobalParameters::min_norm},
    {"Enter the program used to create the curve images:", kCharacter, nullptr, nullptr},
};

// The length limit passed to ask_for_word for every word answer.
constexpr int kWordLength = 100;
constexpr const char* kOnTheTerminal = " in the answer on the terminal";

std::string line_of(const char* question) { return std::string(question) + "\n"; }

// A text answer: the next word itself.
std::string ask_word(const char* question) { return ask_for_word(line_of(question), kWordLength); }

// One prompt-table answer, read straight into its field; the rest of the
// line is dropped.
void ask_prompt_row(int row, GlobalParameters& p) {
  const PromptRow& prompt = kPromptRows[row];
  const std::string question = line_of(prompt.question);
  switch (prompt.kind) {
    case kInteger:
      p.*prompt.integer_field = ask_for_integer_line(question);
      break;
    case kNumber:
      p.*prompt.number_field = ask_for_number_line(question);
      break;
    case kCharacter: {
      const char c = ask_for_character(question);
      // The rest of the line is dropped so that characters typed after the letter don't answer the
      // next question.
      drop_rest_of_input_line();
      p.curve_format = curve_format_from_text(std::string(1, c));
      break;
    }
  }
  // The check gets the row index and the whole parameter set; any problem it reports ends the run,
  // with " in the answer on the terminal" appended.
  if (const auto problem = prompted_value_problem(row, p)) fatal_error(*problem + kOnTheTerminal);
}

// Words that keep a number's value as the block left it: x, and the words
// that name the values kept (automatic t_min and t_max, extremum Y_norm).
bool keeps_value(const std::string& word) { return word == "x" || word == "automatic" || word == "extremum"; }

// A number answer: a word that is wholly a number, or one that keeps the
// field; any other word ends the run.
void ask_number(const char* question, const char* name, double& field) {
  const std::string word = ask_word(question);
  // For example "12.5" stores 12.5, "automatic" leaves the field as the block set it, and "12abc"
  // is neither, so it is refused.
  if (const std::optional<double> value = whole_number(word)) {
    field = *value;
  } else if (!keeps_value(word)) {
    refuse_number_answer(word, line_of(question));
  }
  // Runs even when the word kept the field, so a non-finite value left by the block also ends the
  // run here.
  check_finite(name, field, kOnTheTerminal);
}

// An answer containing y or Y sets the flag; any other keeps it.
void ask_yes(const char* question, bool& flag) {
  // A word without y never clears the flag: "no" leaves it as the block set it.
  if (contains_letter(ask_word(question), 'y')) flag = true;
}

}  // namespace

void ask_missing_global_parameters(GlobalParameters& p, int prompt_mask, int question_flags) {
  // 0x1ffff has one bit for each of the 17 rows; a mask of 0x1fffe, for example, asks only row 0,
  // K.
  if (prompt_mask != kAllPromptsGiven) {
    for (int row = 0; row < 17; ++row) {
      if ((prompt_mask & (1 << row)) == 0) ask_prompt_row(row, p);
    }
  }
  // DES_MOD and DES_GLO are asked only while unset, and the answer is the next word.
  if (!p.des_mod) p.des_mod = ask_word("Enter modell description (DES_MOD):");
  if (!p.des_glo) p.des_glo = ask_word("Enter evaluation basis (DES_GLO):");

  // A clear bit means the block lacked that keyword, so its question is asked.
  const auto missing = [question_flags](int bit) { return (question_flags & bit) == 0; };
  if (missing(kQuestionTimeRange)) {
    ask_number("Specify global t_min:", "T_MIN", p.t_min);
    ask_number("Specify global t_max:", "T_MAX", p.t_max);
  }
  if (missing(kQuestionCorridorScale)) {
    ask_number("Specify global inner corridor scale factor a_0:", "a_0", p.a_0);
    ask_number("Specify global outer corridor scale factor b_0:", "b_0", p.b_0);
  }
  if (missing(kQuestionCorridorSigma)) {
    ask_number("Specify global inner corridor standard deviation factor a_sigma:", "a_sigma", p.a_sigma);
    ask_number("Specify global outer corridor standard deviation factor b_sigma:", "b_sigma", p.b_sigma);
  }
  if (missing(kQuestionYNorm)) {
    ask_number("Specify global reference value for the corridor method Y_norm:", "Y_NORM", p.y_norm);
  }
  if (missing(kQuestionPlotRange)) {
    ask_number("Specify global plot start factor PreT_LC:", "PreT_LC", p.pre_t);
    ask_number("Specify global plot end factor PostT_LC:", "PostT_LC", p.post_t);
  }
  if (missing(kQuestionIsoNames)) {
    ask_yes("Ignore testobject and seat position (character 1-2) in iso names (y/n) ?", p.ignore_iso_1_2);
    ask_yes("Ignore fine location (character 11-12) in iso names (y/n) ?", p.ignore_iso_11_12);
  }
  if (missing(kQuestionDeltaEnd)) {
    ask_number("Enter the margin to shorten the evaluation interval:", "B_DELTA_END", p.b_delta_end);
  }
  if (missing(kQuestionFontSmall)) p.font_small_text = ask_word("Enter small font size for html reports:");
  if (missing(kQuestionFontLarge)) p.font_large_text = ask_word("Enter large font size for html reports:");
  if (missing(kQuestionWeightNormalise)) {
    // y is tested first, so a word holding both letters normalises; a word with neither leaves
    // wf_norm unchanged.
    const std::string word = ask_word("WF_NORM not defined. Should all weighting factors be normalized (y/n) ?");
    if (contains_letter(word, 'y'))
      p.wf_norm = kWfNormNormalise;
    else if (contains_letter(word, 'n'))
      p.wf_norm = kWfNormKeep;
  }
}
