// LSPOST command files (".cfile"): open a signal's Curveplot curve files,
// set ranges and curve styles, and print each view as a large image with
// legend and a small one without.
#pragma once

#include <string>

#include "report/output_file.h"
#include "run/model.h"
#include "run/output_names.h"

// The three style lines of the curve at `position` (from 1).
std::string lspost_curve_style(int position, const std::string& color, int width);

// The commands of one signal (at `signal_index` of `record`, named by
// `place`), appended to the master and loadcase command files and written
// into the signal's own command file "lspost/<stem>.cfile".
void write_lspost_signal_commands(const Loadcase& record, const SignalPlace& place, std::size_t signal_index,
                                  OutputFile& master, OutputFile& loadcase_file);

// "lspost/master.cfile", "lspost/loadcase_%d.cfile" for every loadcase and
// one command file per signal, subloadcase signals included.
void write_lspost_files();
