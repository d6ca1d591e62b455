// Questions on the terminal: the question goes to standard error, the answer
// comes from standard input with scanf semantics. A question that standard
// input can no longer answer (a batch run, input at its end) ends the run:
// "Error: No answer to the question "..." (end of input)". A value kept in
// its place would rate with numbers the user never gave.
#pragma once

#include <string>

// Each function writes `question` to standard error as given, then reads
// the answer; at the end of input it ends the run naming the question
// (without its trailing line end or blank).

// The next word ("%<max_length>s": white space before it is passed over, the
// word ends at white space or after max_length characters).
std::string ask_for_word(const std::string& question, int max_length);

// "%lf" straight into `value`: a word that is no number leaves `value` and
// stays in the input, and the result is false.
bool ask_for_number(const std::string& question, double& value);
// "%i" straight into `value` (base 0: a leading 0 reads octal, 0x
// hexadecimal); false as ask_for_number.
bool ask_for_integer(const std::string& question, int& value);
// "%c": the next character, white space and the line end included.
char ask_for_character(const std::string& question);

// Drops the rest of the input line with its newline, or up to the end of input.
void drop_rest_of_input_line();
