// HyperGraph command files (".mvw"): the curve files of the rated signals
// (those a loadcase holds itself, or those of its subloadcases) and four
// plot pages per signal, which HyperGraph prints into "images/curves.ps".
#pragma once

#include <string>

#include "report/output_file.h"
#include "run/model.h"
#include "run/output_names.h"

void write_hypergraph_axis(OutputFile& file, const std::string& label, const char* axis, double min, double max);
void write_hypergraph_curve(OutputFile& file, const std::string& name, const std::string& color, int plot_file);
// One page (1 to 4) of the signal at `signal_index` of `record`, reading
// PLOT_FILE_<plot_file>.
void write_hypergraph_page(OutputFile& file, int page, const Loadcase& record, std::size_t signal_index,
                           SignalView view, bool legend, int plot_file);

// "hypergraph/master.mvw", "hypergraph/loadcase_%d.mvw" for every loadcase
// and "hypergraph/lc%d_sig%d.mvw" (or "lc%d_sub%d_sig%d.mvw") for every
// rated signal.
void write_hypergraph_files();
