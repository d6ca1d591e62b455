// Questions on the terminal: the question goes to standard error, the answer
// comes from standard input with scanf semantics. A question that standard
// input can no longer answer (a batch run, input at its end) ends the run:
// "Error: No answer to the question "..." (end of input)". A value kept in
// its place would rate with numbers the user never gave. So does a number
// answer that does not read wholly as a number: "Error: The answer "0,6" to
// the question "..." is not a number" (scanf would have taken the 0).
#pragma once

#include <string>

// Each function writes `question` to standard error as given, then reads
// the answer; at the end of input it ends the run naming the question
// (without its trailing line end or blank).

// The next word ("%<max_length>s": white space before it is passed over, the
// word ends at white space or after max_length characters).
std::string ask_for_word(const std::string& question, int max_length);

// The next word as a number ("%lf" for a word that is wholly a number); the
// rest of the line stays for the next question. Any other word ends the run.
double ask_for_number_word(const std::string& question);

// A number that stands alone on its line, read as "%lf" reads it; white
// space and empty lines before it are passed over, and the line is dropped
// up to its newline. Anything else on the line ends the run.
double ask_for_number_line(const std::string& question);
// The same for "%i" (base 0: a leading 0 reads octal, 0x hexadecimal). A
// number outside the int range, which scanf would wrap, ends the run:
// "Error: The answer "4294967298" to the question "..." is not a number from
// -2147483648 to 2147483647".
int ask_for_integer_line(const std::string& question);

// "%c": the next character, white space and the line end included.
char ask_for_character(const std::string& question);

// Drops the rest of the input line with its newline, or up to the end of input.
void drop_rest_of_input_line();

// Ends the run: the answer to `question` is no number.
[[noreturn]] void refuse_number_answer(const std::string& answer, const std::string& question);
