// What the post-processor command files add to the curve files' records
// (report/curve_files.h): the colour texts of the tests and the signals the
// programs cover.
#pragma once

#include <string>
#include <vector>

#include "report/curve_files.h"
#include "run/model.h"
#include "run/output_names.h"

// The colour text of the test with data-file index `test_index`: the
// post-processor colour of curve-colour list entry test_index modulo the
// list's length, or, for a colour without one, its 1-based position in the
// list.
std::string test_color_text(const ColorConfig& colors, int test_index);

// One warning (zelk.msg and standard error) when some curve colour has no
// post-processor colour, so that the command files name colours by their
// position in the list.
void warn_about_positional_colors(const ColorConfig& colors);

// Calls visit(record, place, signal_index) for every signal that loadcase
// number `i` holds itself, or, when it has no signals of its own, for the
// signals of its subloadcases: the records the rating worked on.
template <class Visit>
void for_each_covered_signal_of(const Loadcase& loadcase, int i, Visit& visit) {
  if (!loadcase.signals.empty()) {
    for (std::size_t s = 0; s < loadcase.signals.size(); ++s) {
      visit(loadcase, SignalPlace{i, 0, static_cast<int>(s) + 1}, s);
    }
    return;
  }
  int k = 0;
  for (const Loadcase& sub : loadcase.subloadcases) {
    ++k;
    for (std::size_t s = 0; s < sub.signals.size(); ++s) visit(sub, SignalPlace{i, k, static_cast<int>(s) + 1}, s);
  }
}

// for_each_covered_signal_of for every loadcase, loadcase by loadcase.
template <class Visit>
void for_each_covered_signal(Visit visit) {
  int i = 0;
  for (const Loadcase& loadcase : global_state->loadcases) for_each_covered_signal_of(loadcase, ++i, visit);
}
