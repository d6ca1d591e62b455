// Answers to the questions on the terminal, read from standard input with
// scanf semantics. At the end of input nothing is read: the callers keep
// their values.
#pragma once

#include <string>

#include "run/model.h"

// Writes a question to standard error (the text as given).
void ask_question(const std::string& text);

// The next word of standard input ("%<max_length>s": white space before it is
// passed over, the word ends at white space or after max_length characters);
// absent at the end of input.
Text read_answer_word(int max_length);

// "%lf" straight into `value`: a word that is no number leaves `value` and
// stays in the input. False when nothing was read.
bool read_answer_number(double& value);
// "%i" straight into `value` (base 0: a leading 0 reads octal, 0x hexadecimal).
bool read_answer_integer(int& value);
// "%c": the next character, white space and the line end included.
bool read_answer_character(char& value);

// True once standard input has ended.
bool input_ended();

// Drops the rest of the input line with its newline, or up to the end of input.
void drop_rest_of_input_line();
