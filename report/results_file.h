// The results file: global parameters, the signal tables of every loadcase
// and subloadcase, and the ratings.
#pragma once

#include <string>
#include <string_view>

#include "report/output_file.h"
#include "run/model.h"

// Every line of the results file, gathered in memory as well. With encrypted
// global parameters it also holds the decrypted parameter block, and is the
// text of the encrypted results file.
struct ResultsText {
  std::string text;
};

// Writes the results file named by GlobalState::results_file. A file that
// cannot be opened or written ends the run.
void write_results_file();

// Everything that follows the opening of the file: the lines go to `file`
// (when given) and to `text`.
void emit_results(OutputFile* file, ResultsText& text);

// One line to the file and to the text.
void emit_results_text(OutputFile* file, ResultsText& text, std::string_view line);
// `value` in the 8-character number format, centred in a cell of width + 1.
void emit_centred_number(OutputFile* file, double value, int width, ResultsText& text);
// The "Signal parameter:" and "Results:" tables of one loadcase or subloadcase.
void write_signal_tables(OutputFile* file, const Loadcase& record, ResultsText& text);
