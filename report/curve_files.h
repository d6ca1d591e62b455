// Curve files for the post-processors: per signal an "_exp" file (tests, mean,
// shifted reference, corridor, interval ends) and, for the default method, a
// "_res" file (mean, simulation, reference, corridor, interval ends).
#pragma once

#include <string>
#include <vector>

#include "report/output_file.h"
#include "run/model.h"
#include "run/output_names.h"

// What one record of a curve file shows.
enum class CurveRole {
  kTest,           // a test's curve; CurveRecord::index is its data-file index
  kMean,           // the mean test curve
  kReference,      // the shifted mean, "cc_reference"
  kSimulation,     // the simulation
  kInnerCorridor,  // CurveRecord::index 0 or 1
  kOuterCorridor,  // CurveRecord::index 2 or 3
  kIntervalStart,  // "t_min"
  kIntervalEnd,    // "t_max"
};

// One record of a curve file. The curve files are written from these lists
// and the post-processor command files name them, so both agree by
// construction.
struct CurveRecord {
  CurveRole role = CurveRole::kTest;
  int index = 0;
  std::string title;             // as the curve file writes it
  const Curve* curve = nullptr;  // the curve written; for the interval ends the mean it is labelled like
  double x_offset = 0.0;         // added to every x written
};

// The curve file that a view of a signal reads: an ISO9790 record has no
// "_res" file, so both its views read the "_exp" file.
SignalView curve_file_view(const Loadcase& record, SignalView view);

// The records of the curve file of `view` (after curve_file_view) for the
// signal at `signal_index` of `record`, in file order. Curves a record lacks
// (a rating step that did not run) have no record. Titles are distinct as
// the file of `format` reads them back: a title that reads as the name of an
// earlier record gets "_2", "_3", ... (run/distinct_titles.h).
std::vector<CurveRecord> curve_file_records(const Loadcase& record, std::size_t signal_index, SignalView view,
                                            CurveFormat format);

// Appends one curve record to `file` in the layout of `format` (XYDATA for
// HyperGraph, Curveplot for LSPOST, Pamview); other formats write nothing.
// `header` writes the file header first (Curveplot only has one). Every x is
// written with `x_offset` added. Absent texts print as empty; texts are made
// safe for one line. A Pamview curve of more points than its five-column
// count can show ends the run.
void write_curve(OutputFile& file, const Curve& curve, CurveFormat format, bool header, double x_offset);

// Writes the curve files of every signal of `record` (at `place`) under
// "curves/", in the format and with the extension of the global parameters.
// Formats without an extension write no files.
void write_signal_curve_files(const Loadcase& record, const RecordPlace& place);
