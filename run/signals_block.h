// SIGNALS blocks: one signal per line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "run/model.h"

// A y_norm token that names a rating mode ("peak", "corridor", ...). Only
// the ISO9790 method rates by these modes; the default method reads such a
// token as Y_norm 0. A METHOD line may follow the SIGNALS block, so this is
// told once the block of the record has ended.
struct ModeWordToken {
  std::string signal;
  std::string token;
  int line_number = 0;
};

// Reads the lines after "BEGIN SIGNALS" up to "END SIGNALS" (or the end of the
// file) into new Signal records of `record`, a loadcase or subloadcase.
// `line_number` is the control file's counter. Returns the y_norm tokens of
// the new signals that name a rating mode.
[[nodiscard]] std::vector<ModeWordToken> parse_signals_block(std::FILE* control_file, Loadcase& record,
                                                             int& line_number);

// When `record` is not rated by the ISO9790 method, one warning for each of
// `tokens`: Warning: File case.ctl, line 47: "peak" of y_norm of signal
// 11FEMRRI00H3FOZA names a rating mode of the ISO9790 method and is read as 0
void warn_mode_words_of_other_method(const Loadcase& record, const std::vector<ModeWordToken>& tokens);
