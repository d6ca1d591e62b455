#include "run/terminal_input.h"

#include <cstdio>
#include <vector>

#include "run/messages.h"

void ask_question(const std::string& text) { std::fputs(text.c_str(), stderr); }

Text read_answer_word(int max_length) {
  // strprintf rather than "%" + std::to_string(...): GCC 12 warns falsely (-Wrestrict) on that concatenation.
  const std::string format = strprintf("%%%ds", max_length);
  std::vector<char> word(static_cast<std::size_t>(max_length) + 1, '\0');
  if (std::scanf(format.c_str(), word.data()) != 1) return std::nullopt;
  return std::string(word.data());
}

bool read_answer_number(double& value) { return std::scanf("%lf", &value) == 1; }
bool read_answer_integer(int& value) { return std::scanf("%i", &value) == 1; }
bool read_answer_character(char& value) { return std::scanf("%c", &value) == 1; }

bool input_ended() { return std::feof(stdin) != 0; }

void drop_rest_of_input_line() {
  int c = 0;
  while ((c = std::getchar()) != '\n' && c != EOF) {
  }
}
