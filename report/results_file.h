// The results file: global parameters, the signal tables of every loadcase
// and subloadcase, and the ratings.
#pragma once

#include <string>
#include <string_view>

#include "report/output_file.h"
#include "run/model.h"

// Where the lines of the results file go: to `file` (nowhere when it is
// null) and, every one, to `text`. With encrypted global parameters the text
// also holds the decrypted parameter block, and is the text of the encrypted
// results file.
struct ResultsText {
  OutputFile* file = nullptr;
  std::string text;
};

// Writes the results file named by GlobalState::results_file. A file that
// cannot be opened or written ends the run.
void write_results_file();

// Everything that follows the opening of the file.
void emit_results(ResultsText& out);

// One line to the file and to the text.
void emit_results_text(ResultsText& out, std::string_view line);
// `value` in the 8-character number format, centred in a cell of width + 1.
void emit_centred_number(ResultsText& out, double value, int width);
// The "Signal parameter:" and "Results:" tables of one loadcase or subloadcase.
void write_signal_tables(ResultsText& out, const Loadcase& record);
