#include "run/terminal_input.h"

#include <cstdio>
#include <vector>

#include "run/messages.h"

namespace {

void ask(const std::string& question) { std::fputs(question.c_str(), stderr); }

// scanf's EOF: the input ended before anything was converted. The message
// starts a line of its own also after a question without a line end.
void require_answer(int scanned, const std::string& question) {
  if (scanned != EOF) return;
  if (!question.ends_with('\n')) std::fputc('\n', stderr);
  const std::size_t end = question.find_last_not_of(" \n");
  fatal_error(strprintf("Error: No answer to the question \"%s\" (end of input)",
                        question.substr(0, end == std::string::npos ? 0 : end + 1).c_str()));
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

bool ask_for_number(const std::string& question, double& value) {
  ask(question);
  const int scanned = std::scanf("%lf", &value);
  require_answer(scanned, question);
  return scanned == 1;
}

bool ask_for_integer(const std::string& question, int& value) {
  ask(question);
  const int scanned = std::scanf("%i", &value);
  require_answer(scanned, question);
  return scanned == 1;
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
