// Curve files for the post-processors: per signal an "_exp" file (tests, mean,
// shifted reference, corridor, interval ends) and, for the default method, a
// "_res" file (mean, simulation, reference, corridor, interval ends).
#pragma once

#include "report/output_file.h"
#include "run/model.h"

// Appends one curve record to `file` in the layout of `format` (XYDATA for
// HyperGraph, Curveplot for LSPOST, Pamview); other formats write nothing.
// `header` writes the file header first (Curveplot only has one). Every x is
// written with `x_offset` added. Absent texts print as empty; texts are made
// safe for one line. A Pamview curve of more points than its five-column
// count can show ends the run.
void write_curve(OutputFile& file, const Curve& curve, int format, bool header, double x_offset);

// Writes the curve files of every signal of `record` (a loadcase, or a
// subloadcase when `subloadcase` is not 0) under "curves/", in the format and
// with the extension of the global parameters. Formats without an extension
// write no files.
void write_signal_curve_files(const Loadcase& record, int loadcase, int subloadcase);
