#include "run/terminal_input.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "run/control_lines.h"
#include "run/messages.h"
#include "run/text.h"

namespace {

void ask(const std::string& question) { std::fputs(question.c_str(), stderr); }

// The question as messages name it: without its trailing line end or blank.
std::string question_name(const std::string& question) {
  const std::size_t end = question.find_last_not_of(" \n");
  return question.substr(0, end == std::string::npos ? 0 : end + 1);
}

// The message starts a line of its own also after a question without a
// line end.
[[noreturn]] void end_after_question(const std::string& question, const std::string& message) {
  if (!question.ends_with('\n')) std::fputc('\n', stderr);
  fatal_error(message);
}

// scanf's EOF: the input ended before anything was converted.
void require_answer(int scanned, const std::string& question) {
  if (scanned != EOF) return;
  end_after_question(
      question, strprintf("Error: No answer to the question \"%s\" (end of input)", question_name(question).c_str()));
}

// Passes over white space, line ends included, as scanf does before a
// conversion; EOF when the input ends first, else the first other character
// (still unread).
int skip_input_white_space() {
  int c = 0;
  while ((c = std::getchar()) != EOF && is_white_space(static_cast<char>(c))) {
  }
  if (c != EOF) std::ungetc(c, stdin);
  return c;
}

// A number answer longer than this is no number: only its start is kept,
// whatever standard input holds.
constexpr std::size_t kLongestAnswer = 4096;

void keep_answer_character(std::string& answer, int c) {
  if (answer.size() <= kLongestAnswer) answer += static_cast<char>(c);
}

bool too_long(const std::string& answer) { return answer.size() > kLongestAnswer; }

// Ends the run: "Error: The answer "<answer>" to the question "<question>"
// <what>". A long answer is named by its start.
[[noreturn]] void refuse_answer(const std::string& answer, const std::string& question, const std::string& what) {
  constexpr std::size_t kShownLength = 100;
  const std::string shown = answer.size() > kShownLength ? answer.substr(0, kShownLength) + "..." : answer;
  end_after_question(question, strprintf("Error: The answer \"%s\" to the question \"%s\" %s", shown.c_str(),
                                         question_name(question).c_str(), what.c_str()));
}

// The rest of the input line without its newline, which is read; white
// space at its end removed.
std::string rest_of_input_line() {
  std::string line;
  int c = 0;
  while ((c = std::getchar()) != '\n' && c != EOF) keep_answer_character(line, c);
  return std::string(trimmed_view(line));
}

// The answer line of a number question: its first character that is not
// white space up to its end.
std::string answer_line(const std::string& question) {
  ask(question);
  require_answer(skip_input_white_space(), question);
  return rest_of_input_line();
}

}  // namespace

std::string ask_for_word(const std::string& question, int max_length) {
  ask(question);
  // strprintf rather than "%" + std::to_string(...): GCC 12 warns falsely (-Wrestrict) on that concatenation.
  const std::string format = strprintf("%%%ds", max_length);
  std::vector<char> word(static_cast<std::size_t>(max_length) + 1, '\0');
  require_answer(std::scanf(format.c_str(), word.data()), question);
  return std::string(word.data());
}

double ask_for_number_word(const std::string& question) {
  ask(question);
  require_answer(skip_input_white_space(), question);
  // The word ends at white space, which stays for the next answer.
  std::string word;
  int c = 0;
  while ((c = std::getchar()) != EOF && !is_white_space(static_cast<char>(c))) keep_answer_character(word, c);
  if (c != EOF) std::ungetc(c, stdin);
  const std::optional<double> value = whole_number(word);
  if (!value || too_long(word)) refuse_number_answer(word, question);
  return *value;
}

double ask_for_number_line(const std::string& question) {
  const std::string answer = answer_line(question);
  double value = 0.0;
  if (too_long(answer) || !whole_number(answer) || std::sscanf(answer.c_str(), "%lf", &value) != 1) {
    refuse_number_answer(answer, question);
  }
  return value;
}

int ask_for_integer_line(const std::string& question) {
  const std::string answer = answer_line(question);
  // strtoll tells where the number ends ("08" is 0 and an 8, "2.5" is 2 and
  // more) and whether it fits an int, which scanf would wrap
  // ("4294967298" as 2); scanf gives the value as it always did.
  constexpr int kLowest = std::numeric_limits<int>::min();
  constexpr int kHighest = std::numeric_limits<int>::max();
  char* end = nullptr;
  errno = 0;
  const long long whole = std::strtoll(answer.c_str(), &end, 0);
  const bool fits = errno != ERANGE && whole >= kLowest && whole <= kHighest;
  int value = 0;
  if (answer.empty() || too_long(answer) || end != answer.c_str() + answer.size() ||
      std::sscanf(answer.c_str(), "%i", &value) != 1) {
    refuse_number_answer(answer, question);
  }
  if (!fits) refuse_answer(answer, question, strprintf("is not a number from %d to %d", kLowest, kHighest));
  return value;
}

char ask_for_character(const std::string& question) {
  ask(question);
  char value = '\0';
  require_answer(std::scanf("%c", &value), question);
  return value;
}

void drop_rest_of_input_line() {
  int c = 0;
  while ((c = std::getchar()) != '\n' && c != EOF) {
  }
}

void refuse_number_answer(const std::string& answer, const std::string& question) {
  refuse_answer(answer, question, "is not a number");
}
