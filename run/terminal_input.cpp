#include "run/terminal_input.h"

#include <cstdio>
#include <vector>

void ask_question(const std::string& text) { std::fputs(text.c_str(), stderr); }

Text read_answer_word(int max_length) {
  const std::string format = "%" + std::to_string(max_length) + "s";
  std::vector<char> word(static_cast<std::size_t>(max_length) + 1, '\0');
  if (std::scanf(format.c_str(), word.data()) != 1) return std::nullopt;
  return std::string(word.data());
}

bool read_answer_number(double& value) { return std::scanf("%lf", &value) == 1; }
bool read_answer_integer(int& value) { return std::scanf("%i", &value) == 1; }
bool read_answer_character(char& value) { return std::scanf("%c", &value) == 1; }

void drop_rest_of_input_line() {
  int c = 0;
  while ((c = std::getchar()) != '\n' && c != EOF) {
  }
}
